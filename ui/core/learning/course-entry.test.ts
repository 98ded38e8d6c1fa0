import { describe, expect, it } from "vitest";
import type { CatalogCourseSummary, CourseProgressSummary, LearnerEnrollment } from "../contract";
import { courseCardModel, type CourseListEntry } from "./course-entry";
import { toCourseGrant } from "./grants";

const NOW = new Date(2026, 11, 15, 10).getTime();
const CATALOG: CatalogCourseSummary = { id: "c 1", title: "Khoá", chapterCount: 1, lectureCount: 4, priceVnd: 0, tagIds: [] };

function entry(grant: Partial<LearnerEnrollment> | null, progress?: CourseProgressSummary, catalog: CatalogCourseSummary | null = CATALOG): CourseListEntry {
  return {
    courseId: "c 1",
    title: "Khoá",
    thumbnailUrl: null,
    catalog,
    grant: grant === null ? null : toCourseGrant({ id: "e", resourceType: "course", courseId: "c 1", status: "active", ...grant }),
    ...(progress ? { progress } : {}),
  };
}

const done = (completedLectures: number, totalLectures: number, percent: number): CourseProgressSummary => ({
  courseId: "c 1",
  completedLectures,
  totalLectures,
  percent,
});

describe("courseCardModel", () => {
  it.each([
    ["not held", entry(null), "/courses/c%201", "Xem chi tiết", null],
    ["open, not started", entry({}, done(0, 4, 0)), "/learn/c%201", "Bắt đầu học", "0/4 bài · 0%"],
    ["open, started", entry({}, done(1, 4, 25)), "/learn/c%201", "Học tiếp", "1/4 bài · 25%"],
    ["open, completed", entry({}, done(4, 4, 100)), "/learn/c%201", "Xem lại", "4/4 bài · 100%"],
    ["open without progress", entry({}), "/learn/c%201", "Bắt đầu học", null],
    ["ended, in the catalogue", entry({ status: "revoked" }, done(1, 4, 25)), "/courses/c%201", "Xem chi tiết", "1/4 bài · 25%"],
    ["upcoming, outside the catalogue", entry({ termStart: "2027-01-01" }, undefined, null), null, "Xem chi tiết", null],
  ] as const)("%s", (_name, subject, target, callToAction, progressText) => {
    const model = courseCardModel(subject, NOW);
    expect([model.target, model.callToAction, model.progressText]).toEqual([target, callToAction, progressText]);
  });
});
