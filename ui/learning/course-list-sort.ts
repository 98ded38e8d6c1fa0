import type { CatalogCourseSummary } from "../core/contract";

/** The orders of the course list; "mine" puts the learner's own courses first. */
export const COURSE_SORTS = [
  { value: "mine", label: "Đang học trước" },
  { value: "newest", label: "Mới nhất" },
  { value: "popular", label: "Phổ biến" },
] as const;

export type CourseSort = (typeof COURSE_SORTS)[number]["value"];

export const DEFAULT_SORT: CourseSort = "mine";

export function isCourseSort(value: string): value is CourseSort {
  return COURSE_SORTS.some((sort) => sort.value === value);
}

/** Newest first: `publishedAt` descending, compared as text (a missing date counts as the oldest). */
export function byNewest(a: CatalogCourseSummary, b: CatalogCourseSummary): number {
  const left = a.publishedAt ?? "";
  const right = b.publishedAt ?? "";
  return left === right ? 0 : left < right ? 1 : -1;
}

/** Most lectures first, then newest. */
export function byPopular(a: CatalogCourseSummary, b: CatalogCourseSummary): number {
  return b.lectureCount - a.lectureCount || byNewest(a, b);
}
