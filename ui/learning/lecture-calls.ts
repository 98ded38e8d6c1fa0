import { queryOptions } from "@tanstack/react-query";
import { ApiError } from "../core/api/api-error";
import { apiRequest } from "../core/api/default-client";
import { CONTENT_LOCKED_CODE, CONTENT_LOCKED_ERROR, learnerLectureSchema, type LearnerLecture } from "../core/contract";
import { learningKeys } from "./keys";

/** The server refused the lecture because it is still locked for the learner. */
export function isContentLock(error: unknown): boolean {
  return error instanceof ApiError && (error.code === CONTENT_LOCKED_CODE || error.error === CONTENT_LOCKED_ERROR);
}

export async function fetchLecture(courseId: string, lectureId: string): Promise<LearnerLecture> {
  const path = `/me/courses/${encodeURIComponent(courseId)}/lectures/${encodeURIComponent(lectureId)}`;
  return learnerLectureSchema.parse(await apiRequest(path));
}

/** A lecture of the player: read again on every mount, retried once, never when it is locked. */
export function lectureQuery(courseId: string, lectureId: string) {
  return queryOptions({
    queryKey: learningKeys.lecture(courseId, lectureId),
    queryFn: () => fetchLecture(courseId, lectureId),
    refetchOnMount: "always",
    retry: (failures: number, error: unknown) => failures < 1 && !isContentLock(error),
  });
}
