import { describe, expect, it } from "vitest";
import { cx } from "./cx";

describe("cx", () => {
  it("joins classes that do not conflict, as given", () => {
    expect(cx("h-10 w-full px-3", false, "pr-10", undefined, { "text-sm": true, hidden: false })).toBe("h-10 w-full px-3 pr-10 text-sm");
  });

  it("refuses classes of the same kind in development and tests", () => {
    expect(() => cx("size-5 text-slate-500", "size-4")).toThrow(/Conflicting classes/);
  });
});
