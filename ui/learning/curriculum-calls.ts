import { queryOptions } from "@tanstack/react-query";
import { apiRequest } from "../core/api/default-client";
import { ApiError } from "../core/api/api-error";
import { COURSE_ACCESS_MESSAGES, learnerCurriculumSchema, type LearnerCurriculum } from "../core/contract";
import { learningKeys } from "./keys";

export async function fetchCurriculum(courseId: string): Promise<LearnerCurriculum> {
  return learnerCurriculumSchema.parse(await apiRequest(`/me/courses/${encodeURIComponent(courseId)}`));
}

export type CourseAccessMessage = (typeof COURSE_ACCESS_MESSAGES)[number];

/** The server's reason why the learner may not study the course now (its message as sent); null for other failures. */
export function courseAccessMessage(error: unknown): CourseAccessMessage | null {
  if (!(error instanceof ApiError)) return null;
  return COURSE_ACCESS_MESSAGES.find((message) => message === error.message) ?? null;
}

/** The learner's view of a course; the course and lecture pages read it again each time they open. */
export function curriculumQuery(courseId: string) {
  return queryOptions({
    queryKey: learningKeys.curriculum(courseId),
    queryFn: () => fetchCurriculum(courseId),
    refetchOnMount: "always",
    // Asking again does not change the learner's access to the course.
    retry: (failures: number, error: unknown) => failures < 1 && courseAccessMessage(error) === null,
  });
}
