import type { LearnerEnrollment } from "../contract";
import { ACCESS_RANK, accessState, type CourseGrant } from "./access";

export const DEFAULT_GRANT_NAME = "Khoá học";

/**
 * A course enrolment as a grant. A `courseStatus` left out of the answer means the course
 * is published; an explicit null (the course was removed) stays null.
 */
export function toCourseGrant(enrollment: LearnerEnrollment): CourseGrant {
  return {
    id: enrollment.id,
    courseId: enrollment.courseId ?? "",
    name: enrollment.resourceTitle ?? DEFAULT_GRANT_NAME,
    type: enrollment.type ?? null,
    status: enrollment.status,
    termStart: enrollment.termStart ?? null,
    termEnd: enrollment.termEnd ?? null,
    thumbnailUrl: enrollment.courseThumbnailUrl ?? null,
    courseStatus: "courseStatus" in enrollment && enrollment.courseStatus !== undefined ? enrollment.courseStatus : "published",
  };
}

/** The course enrolments of a list, as grants, in server order. */
export function courseGrantsOf(enrollments: readonly LearnerEnrollment[]): CourseGrant[] {
  return enrollments.filter((enrollment) => enrollment.resourceType === "course").map(toCourseGrant);
}

/**
 * One grant per course: the one whose access ranks best, the first met on a tie. Courses
 * keep the order in which they were first met.
 */
export function dedupeGrants(grants: readonly CourseGrant[], nowMs: number): CourseGrant[] {
  const best = new Map<string, { grant: CourseGrant; rank: number }>();
  for (const grant of grants) {
    const rank = ACCESS_RANK[accessState(grant, nowMs)];
    const held = best.get(grant.courseId);
    if (held === undefined || rank < held.rank) best.set(grant.courseId, { grant, rank });
  }
  return [...best.values()].map(({ grant }) => grant);
}

/** The ids of the active enrolments of one kind (chapters or lectures), in server order. */
export function activeResourceIds(enrollments: readonly LearnerEnrollment[], kind: "chapter" | "lecture"): string[] {
  const ids: string[] = [];
  for (const enrollment of enrollments) {
    if (enrollment.resourceType !== kind || enrollment.status !== "active") continue;
    const id = kind === "chapter" ? enrollment.chapterId : enrollment.lectureId;
    if (id !== null && id !== undefined && id !== "" && !ids.includes(id)) ids.push(id);
  }
  return ids;
}
