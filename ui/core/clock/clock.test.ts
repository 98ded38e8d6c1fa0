import { afterEach, describe, expect, it } from "vitest";
import { fixedClock, now, resetClock, setClock } from "./clock";

afterEach(resetClock);

describe("clock", () => {
  it.each([
    ["a Date", new Date(2026, 2, 8, 9, 30)],
    ["a time value", new Date(2026, 2, 8, 9, 30).getTime()],
    ["a text", "2026-03-08T09:30:00+07:00"],
  ])("stops at a moment given as %s", (_, at) => {
    setClock(fixedClock(at));
    expect(now()).toBe(new Date(at).getTime());
  });

  it("goes back to the system time when reset", () => {
    const restore = setClock(() => 0);
    expect(now()).toBe(0);
    restore();
    const before = Date.now();
    expect(now()).toBeGreaterThanOrEqual(before);
  });

  it("refuses a moment that is not a time", () => {
    expect(() => fixedClock("hôm qua")).toThrow("Not a time");
  });
});
