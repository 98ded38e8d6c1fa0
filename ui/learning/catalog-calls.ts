import { queryOptions } from "@tanstack/react-query";
import { apiRequest } from "../core/api/default-client";
import { toQueryString } from "../core/api/url";
import {
  catalogCourseDetailSchema,
  catalogCourseListSchema,
  catalogLecturePreviewSchema,
  catalogTagListSchema,
  type CatalogCourseDetail,
  type CatalogCourseSummary,
  type CatalogLecturePreview,
  type CatalogTag,
  type EnrollableResourceType,
} from "../core/contract";
import { learningKeys } from "./keys";

/** How many catalogue courses the course list reads; it filters and orders them itself. */
export const CATALOG_LIMIT = 100;

const path = (...segments: string[]) => segments.map(encodeURIComponent).join("/");

export async function fetchCatalog(): Promise<CatalogCourseSummary[]> {
  return catalogCourseListSchema.parse(await apiRequest(`/catalog/courses${toQueryString({ limit: CATALOG_LIMIT })}`));
}

export function catalogQuery() {
  return queryOptions({ queryKey: learningKeys.catalogList(), queryFn: fetchCatalog });
}

export async function fetchCatalogCourse(courseId: string): Promise<CatalogCourseDetail> {
  return catalogCourseDetailSchema.parse(await apiRequest(`/catalog/courses/${path(courseId)}`));
}

export function catalogCourseQuery(courseId: string) {
  return queryOptions({ queryKey: learningKeys.catalogCourse(courseId), queryFn: () => fetchCatalogCourse(courseId) });
}

export async function fetchCatalogLecture(courseId: string, lectureId: string): Promise<CatalogLecturePreview> {
  return catalogLecturePreviewSchema.parse(await apiRequest(`/catalog/courses/${path(courseId, "lectures", lectureId)}`));
}

export function catalogLectureQuery(courseId: string, lectureId: string) {
  return queryOptions({
    queryKey: learningKeys.catalogLecture(courseId, lectureId),
    queryFn: () => fetchCatalogLecture(courseId, lectureId),
  });
}

export async function fetchTags(): Promise<CatalogTag[]> {
  return catalogTagListSchema.parse(await apiRequest("/catalog/tags"));
}

/** Tags are a nicety of the list: a failure is not retried and hides the chips. */
export function tagsQuery() {
  return queryOptions({ queryKey: learningKeys.tags(), queryFn: fetchTags, retry: false });
}

export interface EnrolTarget {
  readonly courseId: string;
  readonly resourceType: EnrollableResourceType;
  /** The course's own id for a course. */
  readonly resourceId: string;
}

export async function enrol({ courseId, resourceType, resourceId }: EnrolTarget): Promise<void> {
  await apiRequest(`/catalog/courses/${path(courseId)}/enroll`, { method: "POST", body: { resourceId, resourceType } });
}
