import { queryOptions, type QueryKey } from "@tanstack/react-query";
import { apiRequest } from "../api/default-client";
import { quizAccessSchema, quizRequestAnswerSchema, type QuizAccess, type QuizRequestBody } from "../contract";
import { useServerMutation } from "../query/use-server-mutation";

/** The quiz access of a lecture is read again every minute while it is shown. */
export const QUIZ_ACCESS_REFRESH_MS = 60_000;

/** Keys of the learner's quiz access; the same words as the learner's other keys ("learning", …). */
export const quizAccessKeys = {
  ofLecture: (lectureId: string) => ["learning", "quiz-access", lectureId] as const,
  lectures: ["learning", "lecture"] as const,
};

export const QUIZ_REQUEST_FAILED = "Gửi yêu cầu thất bại.";
export const QUIZ_REQUEST_WAITING = "Đã gửi yêu cầu. Giảng viên sẽ duyệt và thông báo cho bạn.";
export const QUIZ_REQUEST_OPENED = "Đã mở lượt làm bài. Bạn có 1 ngày để hoàn thành.";

export async function fetchLectureQuizAccess(lectureId: string): Promise<QuizAccess> {
  return quizAccessSchema.parse(await apiRequest(`/me/lectures/${encodeURIComponent(lectureId)}/quiz-access`));
}

export function lectureQuizAccessQuery(lectureId: string) {
  return queryOptions({
    queryKey: quizAccessKeys.ofLecture(lectureId),
    queryFn: () => fetchLectureQuizAccess(lectureId),
    refetchOnMount: "always",
    refetchInterval: QUIZ_ACCESS_REFRESH_MS,
  });
}

/** A request for a quiz attempt; the note is trimmed and left out when empty. */
export function quizRequestBody(lectureId: string, note: string): QuizRequestBody {
  const trimmed = note.trim();
  return trimmed === "" ? { lectureId } : { lectureId, note: trimmed };
}

export async function requestQuizAttempt(body: QuizRequestBody): Promise<{ status: string }> {
  return quizRequestAnswerSchema.parse(await apiRequest("/quiz-attempt-requests", { method: "POST", body }));
}

/**
 * Sends a request for a quiz attempt of one lecture (the variable is the note). The
 * lecture's quiz access and every learner lecture are read again; the toast says
 * whether an owner must approve it or the attempt is already open.
 */
export function useQuizRequest(lectureId: string) {
  return useServerMutation<{ status: string }, string>({
    mutationFn: (note) => requestQuizAttempt(quizRequestBody(lectureId, note)),
    invalidates: (): readonly QueryKey[] => [quizAccessKeys.ofLecture(lectureId), quizAccessKeys.lectures],
    failure: QUIZ_REQUEST_FAILED,
    success: (answer) => (answer.status === "awaiting_owner" ? QUIZ_REQUEST_WAITING : QUIZ_REQUEST_OPENED),
  });
}
