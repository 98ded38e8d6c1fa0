import { describe, expect, it } from "vitest";
import type { Requirement } from "../contract";
import { requirementChip, type RequirementChip } from "./requirement-chip";

describe("requirement chips", () => {
  it.each<[Requirement, RequirementChip]>([
    [{ kind: "watch", met: true, target: 80, current: 92 }, { text: "Đã xem 80%", tone: "met" }],
    [{ kind: "watch", met: false, target: 80, current: 35 }, { text: "Xem 80% · đang 35%", tone: "todo" }],
    [{ kind: "open", met: true }, { text: "Đã mở tài liệu", tone: "met" }],
    [{ kind: "open", met: false }, { text: "Mở tài liệu", tone: "todo" }],
    [{ kind: "last_page", met: true }, { text: "Đã đọc hết", tone: "met" }],
    [{ kind: "last_page", met: false }, { text: "Đọc đến trang cuối", tone: "todo" }],
    [{ kind: "pass", met: true, minScore: 5, score: 7.5 }, { text: "Đạt 5.0 · 7.5", tone: "met" }],
    [{ kind: "pass", met: true, minScore: 5, score: null }, { text: "Đạt 5.0 · 0.0", tone: "met" }],
    [{ kind: "pass", met: false, minScore: 5, score: null }, { text: "Đạt 5.0 điểm", tone: "todo" }],
    [{ kind: "pass", met: false, minScore: 5, score: 3.25 }, { text: "Chưa đạt 5.0 · 3.3", tone: "failed" }],
    [{ kind: "attempts", met: true, used: 1, allowed: 3 }, { text: "Lượt 1/3", tone: "met" }],
    [{ kind: "attempts", met: false, used: 3, allowed: 3 }, { text: "Hết lượt 3/3", tone: "failed" }],
    [{ kind: "teacher", met: false }, { text: "Giảng viên đánh dấu xong", tone: "todo" }],
    [{ kind: "teacher", met: true }, { text: "Giảng viên đánh dấu xong", tone: "met" }],
  ])("%o", (requirement, chip) => {
    expect(requirementChip(requirement)).toEqual(chip);
  });
});
