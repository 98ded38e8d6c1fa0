import { FLAGGED_MARKER, type AnswerResponse } from "../contract";

/** What result and grading views show for a missing or empty answer. */
export const NO_ANSWER_TEXT = "Không trả lời.";

/** Whether the student flagged the question (the marker inside `selectedKeys`). */
export function isFlagged(response: AnswerResponse | null | undefined): boolean {
  return response?.selectedKeys?.includes(FLAGGED_MARKER) ?? false;
}

/** The chosen option keys, without the flag marker, in stored order. */
export function chosenKeys(response: AnswerResponse | null | undefined): string[] {
  return (response?.selectedKeys ?? []).filter((key) => key !== FLAGGED_MARKER);
}

/** True when there is no answer: no response, or one with no keys (the flag aside) and no text. */
export function isUnanswered(response: AnswerResponse | null | undefined): boolean {
  return chosenKeys(response).length === 0 && (response?.answerText ?? "").trim() === "";
}
