import { describe, expect, it } from "vitest";
import { foldText, matchesFolded } from "./fold";

describe("foldText", () => {
  it.each([
    ["Đúng", "dung"],
    ["ĐẶNG THỊ Ánh", "dang thi anh"],
    ["  Tiếng Việt  ", "tieng viet"],
    ["Nguye\u0302\u0303n", "nguyen"],
    ["Nguyễn", "nguyen"],
    ["Thống kê 30 ngày", "thong ke 30 ngay"],
    ["", ""],
  ])("%j folds to %j", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });
});

describe("matchesFolded", () => {
  it.each([
    ["Chấm lại bài thi", "cham lai", true],
    ["Đề thi giữa kỳ", "DE THI", true],
    ["Đề thi giữa kỳ", "  giữa ", true],
    ["Đề thi giữa kỳ", "", true],
    ["Lịch thi", "lich thu", false],
    ["Bài giảng", "bai giang 2", false],
  ])("%j contains %j: %s", (text, query, expected) => {
    expect(matchesFolded(text, query)).toBe(expected);
  });
});
