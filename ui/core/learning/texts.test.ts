import { describe, expect, it } from "vitest";
import type { CourseProgressSummary, LearnerEnrollment } from "../contract";
import { toCourseGrant } from "./grants";
import { accessBadge, accessText, chapterOrdinal, itemOrdinal, lectureOrdinal } from "./texts";

const NOW = new Date(2026, 11, 15, 23, 30).getTime();

function grant(overrides: Partial<LearnerEnrollment> = {}) {
  return toCourseGrant({ id: "e-1", resourceType: "course", courseId: "c-1", status: "active", courseStatus: "published", ...overrides });
}

function progress(completedLectures: number, totalLectures: number, percent: number): CourseProgressSummary {
  return { courseId: "c-1", completedLectures, totalLectures, percent };
}

describe("access text and badge", () => {
  const cases: [string, Partial<LearnerEnrollment>, CourseProgressSummary | undefined, string, string | null][] = [
    ["open-ended", {}, undefined, "Không giới hạn thời gian", null],
    ["last day", { termEnd: "2026-12-15" }, undefined, "Hôm nay là ngày cuối", null],
    ["one day left", { termEnd: "2026-12-16" }, undefined, "Còn 1 ngày truy cập", null],
    ["ended yesterday", { termEnd: "2026-12-14" }, undefined, "Hết hạn ngày 14/12/2026", "Hết hiệu lực"],
    ["expired without an end day", { status: "expired" }, undefined, "Hết hạn truy cập", "Hết hiệu lực"],
    ["revoked", { status: "revoked", termEnd: "2026-12-14" }, undefined, "Quyền truy cập đã bị thu hồi", "Đã thu hồi"],
    ["upcoming", { termStart: "2027-01-05" }, undefined, "Bắt đầu từ 05/01/2027", "Chưa bắt đầu"],
    ["closed for now", { courseStatus: "draft" }, undefined, "Khoá học đang tạm đóng", "Tạm đóng"],
    ["removed", { courseStatus: null }, undefined, "Khoá học không còn nữa", "Đã gỡ"],
    ["open and complete", {}, progress(4, 4, 100), "Không giới hạn thời gian", "Đã hoàn thành"],
    ["open, all done of nothing", {}, progress(0, 0, 100), "Không giới hạn thời gian", null],
    ["open, half way", {}, progress(2, 4, 50), "Không giới hạn thời gian", null],
    ["ended though complete", { termEnd: "2026-12-01" }, progress(4, 4, 100), "Hết hạn ngày 01/12/2026", "Hết hiệu lực"],
  ];
  it.each(cases)("%s", (_name, overrides, summary, text, badge) => {
    const subject = grant(overrides);
    expect(accessText(subject, NOW)).toBe(text);
    expect(accessBadge(subject, summary, NOW)?.label ?? null).toBe(badge);
  });

  it("marks a revoked grant as destructive, and nothing else", () => {
    expect(accessBadge(grant({ status: "revoked" }), undefined, NOW)?.tone).toBe("danger");
    expect(accessBadge(grant({ status: "expired" }), undefined, NOW)?.tone).not.toBe("danger");
  });
});

describe("ordinals", () => {
  it.each([
    [1, "CHƯƠNG 01", "Bài 01", "01"],
    [9, "CHƯƠNG 09", "Bài 09", "09"],
    [12, "CHƯƠNG 12", "Bài 12", "12"],
    [105, "CHƯƠNG 105", "Bài 105", "105"],
  ])("%i", (n, chapter, lecture, item) => {
    expect([chapterOrdinal(n), lectureOrdinal(n), itemOrdinal(n)]).toEqual([chapter, lecture, item]);
  });
});
