import type { QueryKey } from "@tanstack/react-query";
import { apiRequest } from "../core/api/default-client";
import {
  videoProgressAnswerSchema,
  type ItemEventBody,
  type LectureProgressBody,
  type VideoProgressAnswer,
  type VideoProgressBody,
} from "../core/contract";
import { learningKeys } from "./keys";

const enrollmentPath = (enrollmentId: string, rest: string) => `/enrollments/${encodeURIComponent(enrollmentId)}/${rest}`;

/** What changes when progress is saved: the open lecture, its course's curriculum and the learner's progress. */
export function progressRefreshKeys(courseId: string, lectureId: string): readonly QueryKey[] {
  return [learningKeys.lecture(courseId, lectureId), learningKeys.curriculum(courseId), learningKeys.progress()];
}

export async function startLecture(enrollmentId: string, lectureId: string): Promise<void> {
  await apiRequest(enrollmentPath(enrollmentId, "lecture-progress"), { method: "POST", body: { lectureId } });
}

export async function updateLectureProgress(enrollmentId: string, lectureId: string, body: LectureProgressBody): Promise<void> {
  await apiRequest(enrollmentPath(enrollmentId, `lecture-progress/${encodeURIComponent(lectureId)}`), { method: "PATCH", body });
}

export async function reportVideoProgress(enrollmentId: string, body: VideoProgressBody): Promise<VideoProgressAnswer> {
  const answer = await apiRequest(enrollmentPath(enrollmentId, "video-progress"), { method: "POST", body });
  return videoProgressAnswerSchema.parse(answer ?? {});
}

export async function sendItemEvent(enrollmentId: string, body: ItemEventBody): Promise<void> {
  await apiRequest(enrollmentPath(enrollmentId, "item-progress"), { method: "POST", body });
}
