import type { ItemLock, QuizAccess } from "../contract";
import { parseDate } from "../format/dates";
import { shortDuration } from "../format/durations";

/** The texts of the quiz access panel that depend on whether the quiz was taken before. */
export interface QuizWording {
  /** Part of the results screens: the student asks for another attempt. */
  readonly retake: boolean;
}

export const QUIZ_STATUS_TEXTS: Readonly<Record<string, string>> = {
  awaiting_owner: "Chờ quản trị viên duyệt",
  completed: "Đã hoàn thành",
  denied: "Bị từ chối",
  window_open: "Đang trong thời gian làm bài",
  expired: "Đã hết thời gian làm bài",
};

export const RESOLUTION_BADGES: Readonly<Record<string, string>> = {
  marked_passed: "Giảng viên đã đánh dấu bạn đạt quiz này",
  unlocked_next: "Giảng viên đã mở bài tiếp theo cho bạn",
};

/** What the request row offers: its button and the count of requests made so far. */
export interface RequestRow {
  readonly label: string;
  readonly disabled: boolean;
  /** "Đã yêu cầu 3 lần · từ lần 4 cần duyệt thủ công"; null before the first request. */
  readonly history: string | null;
}

export type QuizPanelCase =
  | {
      readonly kind: "window";
      /** "Còn … để bắt đầu bài kiểm tra."; null when the window has no end. */
      readonly timeLeft: string | null;
      readonly duration: string;
      readonly scheduleId: string;
      readonly status: string;
    }
  | { readonly kind: "awaiting"; readonly note: string | null }
  | { readonly kind: "done"; readonly badge: string | null; readonly text: string }
  | {
      readonly kind: "exhausted";
      readonly badge: string | null;
      readonly text: string;
      readonly button: string;
      readonly canRequest: boolean;
    }
  | { readonly kind: "cooldown"; readonly text: string; readonly button: string }
  | { readonly kind: "denied"; readonly text: string; readonly row: RequestRow | null }
  | { readonly kind: "request"; readonly badge: string | null; readonly text: string; readonly row: RequestRow };

/** Short duration of the time left until `at`; null when there is no such time or it has passed. */
export function timeLeftUntil(at: string | null | undefined, nowMs: number): string | null {
  const end = parseDate(at ?? null);
  if (!end) return null;
  const left = end.getTime() - nowMs;
  return left > 0 ? shortDuration(left / 1000) : null;
}

function requestLabel({ retake }: QuizWording): string {
  return retake ? "Yêu cầu làm lại" : "Yêu cầu làm bài";
}

function requestRow(access: QuizAccess, wording: QuizWording): RequestRow {
  let history: string | null = null;
  if (access.attemptNo > 0) {
    history = `Đã yêu cầu ${access.attemptNo} lần`;
    if (access.attemptNo >= access.autoApproveLimit) history += ` · từ lần ${access.autoApproveLimit + 1} cần duyệt thủ công`;
  }
  return { label: requestLabel(wording), disabled: !access.canRequest, history };
}

function requestText(access: QuizAccess, { retake }: QuizWording): string {
  const opening = retake
    ? "Bạn có thể yêu cầu một lượt làm mới cho bài kiểm tra này. Khi được duyệt, bạn có 1 ngày để bắt đầu"
    : "Bài kiểm tra này cần bạn yêu cầu mở lượt làm. Khi được duyệt, bạn có 1 ngày để bắt đầu";
  const duration =
    access.durationMin === null || access.durationMin === undefined
      ? "; thời gian làm bài không giới hạn."
      : `, và ${access.durationMin} phút để hoàn thành kể từ lúc bắt đầu.`;
  return `${opening}${duration} ${access.autoApproveLimit} lượt đầu được duyệt tự động, sau đó cần quản trị viên tổ chức cấp quyền.`;
}

/**
 * The state the panel shows, the first case that applies. A window without an end
 * still offers "Làm bài" (without the time sentence): the server keeps it open.
 */
export function quizPanelCase(
  access: QuizAccess,
  lock: Pick<ItemLock, "done" | "state" | "attempts"> | null | undefined,
  nowMs: number,
  wording: QuizWording = { retake: false },
): QuizPanelCase {
  const windowLeft = timeLeftUntil(access.windowEnd, nowMs);
  const windowUnbounded = access.windowEnd === null || access.windowEnd === undefined;
  if (access.status === "window_open" && access.scheduleId && (windowLeft !== null || windowUnbounded)) {
    return {
      kind: "window",
      timeLeft: windowLeft,
      duration:
        access.durationMin === null || access.durationMin === undefined
          ? "Thời gian làm bài: không giới hạn."
          : `Thời gian làm bài: ${access.durationMin} phút, tính từ lúc bắt đầu.`,
      scheduleId: access.scheduleId,
      status: QUIZ_STATUS_TEXTS.window_open ?? "",
    };
  }
  if (access.reason === "awaiting_owner") {
    return { kind: "awaiting", note: access.studentNote ? access.studentNote : null };
  }
  const badge = (access.resolution && RESOLUTION_BADGES[access.resolution]) || null;
  if (lock?.done === true && access.reason !== "window_open") {
    return {
      kind: "done",
      badge,
      text: lock.state === "done_by_teacher" ? "Giảng viên đã đánh dấu bạn đạt bài kiểm tra này." : "Bạn đã đạt bài kiểm tra này.",
    };
  }
  if (lock?.state === "exhausted" && access.reason !== "cooldown") {
    const allowed = lock.attempts?.allowed ?? access.autoApproveLimit;
    return {
      kind: "exhausted",
      badge,
      text: `Bạn đã dùng hết ${allowed} lượt mà chưa đạt yêu cầu. Gửi yêu cầu để giảng viên cho thêm lượt hoặc xem xét bài làm của bạn.`,
      button: access.resolution === "denied" ? "Gửi lại yêu cầu" : "Gửi yêu cầu làm lại",
      canRequest: access.canRequest,
    };
  }
  if (access.reason === "cooldown") {
    const wait = timeLeftUntil(access.cooldownUntil, nowMs) ?? "một lúc";
    return { kind: "cooldown", text: `Bạn cần đợi ${wait} nữa mới có thể yêu cầu làm lại.`, button: requestLabel(wording) };
  }
  if (access.status === "denied") {
    const note = access.resolverNote ? `: “${access.resolverNote}”.` : ".";
    return {
      kind: "denied",
      text: `Yêu cầu trước đã bị từ chối${note} Bạn có thể gửi lại yêu cầu mới.`,
      row: access.canRequest ? requestRow(access, wording) : null,
    };
  }
  return { kind: "request", badge, text: requestText(access, wording), row: requestRow(access, wording) };
}

/** Whether the panel's remaining times change with the clock, so it re-renders every second. */
export function quizPanelTicks(access: QuizAccess | undefined): boolean {
  if (!access) return false;
  if (access.windowEnd) return true;
  return access.reason === "cooldown" && Boolean(access.cooldownUntil);
}
