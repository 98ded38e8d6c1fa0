import { queryOptions, useQuery } from "@tanstack/react-query";
import { apiRequest } from "../core/api/default-client";
import { toQueryString } from "../core/api/url";
import {
  courseProgressListSchema,
  learnerEnrollmentListSchema,
  type CourseProgressSummary,
  type EnrollableResourceType,
  type LearnerEnrollment,
} from "../core/contract";
import { activeResourceIds, courseGrantsOf, type CourseGrant } from "../core/learning";
import { learningKeys } from "./keys";

async function fetchEnrollments(resourceType: EnrollableResourceType, limit: number): Promise<LearnerEnrollment[]> {
  return learnerEnrollmentListSchema.parse(await apiRequest(`/me/enrollments${toQueryString({ resourceType, limit })}`));
}

/** The learner's course enrolments as grants (several may name one course). */
export async function fetchCourseGrants(): Promise<CourseGrant[]> {
  return courseGrantsOf(await fetchEnrollments("course", 100));
}

export function courseGrantsQuery() {
  return queryOptions({ queryKey: learningKeys.grantedCourses(), queryFn: fetchCourseGrants });
}

/*
 * The granted chapter and lecture ids are cached as lists: the cache is written to disk as
 * JSON, where a Set would come back as {}. Screens read them as sets through `select`.
 */

export async function fetchGrantedChapterIds(): Promise<string[]> {
  return activeResourceIds(await fetchEnrollments("chapter", 200), "chapter");
}

export async function fetchGrantedLectureIds(): Promise<string[]> {
  return activeResourceIds(await fetchEnrollments("lecture", 200), "lecture");
}

const asSet = (ids: readonly string[]): ReadonlySet<string> => new Set(ids);

export function grantedChaptersQuery() {
  return queryOptions({ queryKey: learningKeys.grantedChapters(), queryFn: fetchGrantedChapterIds, select: asSet });
}

export function grantedLecturesQuery() {
  return queryOptions({ queryKey: learningKeys.grantedLectures(), queryFn: fetchGrantedLectureIds, select: asSet });
}

export async function fetchProgress(): Promise<CourseProgressSummary[]> {
  return courseProgressListSchema.parse(await apiRequest("/me/progress"));
}

export function progressQuery() {
  return queryOptions({ queryKey: learningKeys.progress(), queryFn: fetchProgress });
}

/** The keys an enrolment changes. */
export const ENROLMENT_KEYS = [
  learningKeys.grantedCourses(),
  learningKeys.grantedChapters(),
  learningKeys.grantedLectures(),
  learningKeys.progress(),
] as const;

export function useGrantedChapters() {
  return useQuery(grantedChaptersQuery());
}

export function useGrantedLectures() {
  return useQuery(grantedLecturesQuery());
}
