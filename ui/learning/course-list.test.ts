import { describe, expect, it } from "vitest";
import type { CatalogCourseSummary, CourseProgressSummary, LearnerEnrollment } from "../core/contract";
import { toCourseGrant, type CourseGrant } from "../core/learning";
import { composeCourseList, type CourseListFilter, type CourseListInput } from "./course-list";

const NOW = new Date(2026, 11, 15, 10).getTime();

function course(id: string, overrides: Partial<CatalogCourseSummary> = {}): CatalogCourseSummary {
  return {
    id,
    title: `Khoá ${id}`,
    chapterCount: 1,
    lectureCount: 1,
    priceVnd: 0,
    instructor: null,
    tagIds: [],
    publishedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}

function grant(courseId: string, overrides: Partial<LearnerEnrollment> = {}): CourseGrant {
  return toCourseGrant({
    id: `e-${courseId}-${overrides.status ?? "active"}`,
    resourceType: "course",
    courseId,
    resourceTitle: `Quyền ${courseId}`,
    status: "active",
    courseStatus: "published",
    ...overrides,
  });
}

function progress(courseId: string, completedLectures: number, totalLectures: number): CourseProgressSummary {
  return { courseId, completedLectures, totalLectures, percent: totalLectures === 0 ? 0 : (100 * completedLectures) / totalLectures };
}

function ids(input: Partial<CourseListInput>, filter: Partial<CourseListFilter> = {}): string[] {
  return composeCourseList(
    { catalog: [], grants: [], progress: [], nowMs: NOW, ...input },
    { search: "", tagId: null, sort: "mine", ...filter },
  ).map((entry) => entry.courseId);
}

describe("search", () => {
  const catalog = [
    course("dien-tu", { title: "Điện tử cơ bản", instructor: { fullName: "Trần Đức Hải" } }),
    course("tieng-anh", { title: "Tiếng Anh giao tiếp", instructor: { fullName: "Lê Thu Hà" } }),
    course("ky-nang", { title: "Kỹ năng mềm", instructor: null }),
  ];
  it.each([
    ["", ["dien-tu", "tieng-anh", "ky-nang"]],
    ["dien tu", ["dien-tu"]],
    ["  ĐIỆN TỬ  ", ["dien-tu"]],
    ["duc hai", ["dien-tu"]],
    ["thu ha", ["tieng-anh"]],
    ["ky nang", ["ky-nang"]],
    ["hoa hoc", []],
  ])("%j finds %j", (search, found) => {
    expect(ids({ catalog }, { search })).toEqual(found);
  });

  it("finds a granted course that is missing from the catalogue by its grant name", () => {
    expect(ids({ catalog, grants: [grant("an", { resourceTitle: "Âm nhạc nâng cao" })] }, { search: "am nhac" })).toEqual(["an"]);
  });
});

describe("tag filter", () => {
  it("keeps catalogue courses that list the tag, never a granted course outside the catalogue", () => {
    const catalog = [course("a", { tagIds: ["t1"] }), course("b", { tagIds: ["t2"] }), course("c", { tagIds: ["t1", "t2"] })];
    const grants = [grant("c"), grant("hidden")];
    expect(ids({ catalog, grants }, { tagId: "t1" })).toEqual(["c", "a"]);
    expect(ids({ catalog, grants }, { tagId: "t3" })).toEqual([]);
  });
});

describe("composition", () => {
  it("shows one card per course, with the best grant", () => {
    const entries = composeCourseList(
      { catalog: [course("a")], grants: [grant("a", { status: "expired" }), grant("a")], progress: [], nowMs: NOW },
      { search: "", tagId: null, sort: "mine" },
    );
    expect(entries).toHaveLength(1);
    expect(entries[0]?.grant?.status).toBe("active");
  });

  it("takes the title from the catalogue and the picture from the grant first", () => {
    const [entry] = composeCourseList(
      {
        catalog: [course("a", { title: "Tên trong danh mục", thumbnailUrl: "/catalog.png" })],
        grants: [grant("a", { courseThumbnailUrl: "/grant.png" })],
        progress: [],
        nowMs: NOW,
      },
      { search: "", tagId: null, sort: "mine" },
    );
    expect([entry?.title, entry?.thumbnailUrl]).toEqual(["Tên trong danh mục", "/grant.png"]);
  });

  it("orders granted courses: in progress, not started, completed, upcoming, closed, ended; then the others newest first", () => {
    const grants = [
      grant("ended", { termEnd: "2026-12-01" }),
      grant("closed", { courseStatus: "draft" }),
      grant("completed"),
      grant("upcoming", { termStart: "2027-01-01" }),
      grant("not-started"),
      grant("in-progress"),
      grant("no-progress"),
    ];
    const catalog = [
      course("old", { publishedAt: "2025-05-01T00:00:00.000Z" }),
      course("new", { publishedAt: "2026-11-01T00:00:00.000Z" }),
      course("completed"),
    ];
    const summaries = [progress("completed", 5, 5), progress("not-started", 0, 5), progress("in-progress", 2, 5)];
    expect(ids({ catalog, grants, progress: summaries })).toEqual([
      "in-progress",
      "not-started",
      "no-progress",
      "completed",
      "upcoming",
      "closed",
      "ended",
      "new",
      "old",
    ]);
  });
});

describe("sorts", () => {
  const catalog = [
    course("few-old", { lectureCount: 3, publishedAt: "2025-01-01T00:00:00.000Z" }),
    course("many", { lectureCount: 20, publishedAt: "2025-06-01T00:00:00.000Z" }),
    course("few-new", { lectureCount: 3, publishedAt: "2026-06-01T00:00:00.000Z" }),
    course("held", { lectureCount: 1, publishedAt: "2026-12-01T00:00:00.000Z" }),
  ];
  const grants = [grant("outside"), grant("held")];

  it.each([
    ["mine", ["outside", "held", "few-new", "many", "few-old"]],
    ["newest", ["held", "few-new", "many", "few-old", "outside"]],
    ["popular", ["many", "few-new", "few-old", "held", "outside"]],
  ] as const)("%s", (sort, order) => {
    expect(ids({ catalog, grants }, { sort })).toEqual(order);
  });

  it("still lists the granted courses, in their own order, when the catalogue is missing", () => {
    expect(ids({ catalog: null, grants }, { sort: "popular" })).toEqual(["outside", "held"]);
  });
});
