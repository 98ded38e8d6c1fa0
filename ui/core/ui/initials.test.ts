import { describe, expect, it } from "vitest";
import { initialsOf } from "./initials";

describe("initialsOf", () => {
  it.each([
    ["Nguyễn Văn An", "NA"],
    ["  lê   minh khoa ", "LK"],
    ["Đỗ Quang Huy", "ĐH"],
    ["Mai", "M"],
    ["", "?"],
    ["   ", "?"],
    [null, "?"],
    [undefined, "?"],
  ])("gives %j the initials %s", (name, expected) => {
    expect(initialsOf(name)).toBe(expected);
  });
});
