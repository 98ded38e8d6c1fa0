import { afterEach, describe, expect, it } from "vitest";
import { fixedClock, resetClock, setClock } from "../clock/clock";
import { relativeTime } from "./relative-time";

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const NOW = new Date(2026, 2, 10, 12, 0).getTime();

afterEach(resetClock);

describe("relativeTime", () => {
  it.each([
    ["just now", 0, "vài phút trước"],
    ["59 minutes ago", 59 * MINUTE, "vài phút trước"],
    ["in the future", -5 * MINUTE, "vài phút trước"],
    ["one hour ago", HOUR, "1 giờ trước"],
    ["23 h 59 min ago", 24 * HOUR - MINUTE, "23 giờ trước"],
    ["one day ago", DAY, "1 ngày trước"],
    ["29 days 23 h ago", 30 * DAY - HOUR, "29 ngày trước"],
  ])("%s: %s", (_, elapsed, text) => {
    expect(relativeTime(NOW - elapsed, NOW)).toBe(text);
  });

  // Whole days of elapsed time: where the clocks went forward on the way, 30 calendar days are one hour short of it.
  it("writes the day and month from 30 days on", () => {
    expect(relativeTime(NOW - 30 * DAY, NOW)).toBe("08/02");
    expect(relativeTime(new Date(2025, 11, 24, 8, 0), NOW)).toBe("24/12");
  });

  it("gives nothing for a missing or unreadable time", () => {
    expect([relativeTime(null, NOW), relativeTime("hôm qua", NOW)]).toEqual(["", ""]);
  });

  it("reads the clock when no moment is given", () => {
    setClock(fixedClock(NOW));
    expect(relativeTime(NOW - 3 * HOUR)).toBe("3 giờ trước");
    setClock(fixedClock(NOW + 2 * DAY));
    expect(relativeTime(NOW - 3 * HOUR)).toBe("2 ngày trước");
  });
});
