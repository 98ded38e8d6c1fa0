import { describe, expect, it } from "vitest";
import type { LockReason, Requirement } from "../contract";
import { lockText } from "./lock-text";

const item = (kind: string, fields: Partial<Requirement> = {}): LockReason => ({
  kind: "item",
  lectureId: "l-1",
  itemId: 7,
  itemTitle: "Cổng logic",
  requirement: { ...fields, kind, met: false },
});

describe("lock text", () => {
  it.each<[string, LockReason | null, string]>([
    ["no reason", null, "Bạn chưa được cấp quyền học bài giảng này."],
    ["previous lecture", { kind: "previous_lecture", lectureId: "l-0", lectureTitle: "Mở đầu" }, "Hoàn thành “Mở đầu” trước"],
    ["watch", item("watch", { target: 80, current: 35 }), "Xem “Cổng logic” đến 80% (đang 35%)"],
    ["open", item("open"), "Mở “Cổng logic”"],
    ["last page", item("last_page"), "Đọc “Cổng logic” đến trang cuối"],
    ["pass, not taken", item("pass", { minScore: 7.5, score: null }), "Đạt 7.5 điểm “Cổng logic”"],
    ["pass, taken", item("pass", { minScore: 8, score: 6.25 }), "Đạt 8.0 điểm “Cổng logic” (hiện 6.3)"],
    ["attempts", item("attempts", { used: 3, allowed: 3 }), "“Cổng logic” đã hết lượt, chờ giảng viên duyệt"],
    ["teacher", item("teacher"), "Hoàn thành “Cổng logic”"],
  ])("%s", (_name, reason, expected) => {
    expect(lockText(reason)).toBe(expected);
  });
});
