import type { CourseProgressSummary } from "../contract";
import { formatDate } from "../format/dates";
import { accessState, daysUntil, type AccessState, type CourseGrant } from "./access";

/** A term day as dd/MM/yyyy; empty when missing or unreadable (callers show "…"). */
export function termDateText(day: string | null | undefined): string {
  return formatDate(day);
}

/** A term day, or "…" when there is none to show. */
function termDateOrEllipsis(day: string | null): string {
  return termDateText(day) || "…";
}

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/** "CHƯƠNG 01" for the first chapter. */
export function chapterOrdinal(n: number): string {
  return `CHƯƠNG ${twoDigits(n)}`;
}

/** "Bài 01" for the first lecture. */
export function lectureOrdinal(n: number): string {
  return `Bài ${twoDigits(n)}`;
}

/** An item's number in a list: "01". */
export function itemOrdinal(n: number): string {
  return twoDigits(n);
}

/** The line under a course that says how long the learner may use it. */
export function accessText(grant: CourseGrant, nowMs: number, state: AccessState = accessState(grant, nowMs)): string {
  switch (state) {
    case "closed":
      return grant.courseStatus === null ? "Khoá học không còn nữa" : "Khoá học đang tạm đóng";
    case "upcoming":
      return `Bắt đầu từ ${termDateOrEllipsis(grant.termStart)}`;
    case "ended":
      if (grant.status === "revoked") return "Quyền truy cập đã bị thu hồi";
      return grant.termEnd === null ? "Hết hạn truy cập" : `Hết hạn ngày ${termDateOrEllipsis(grant.termEnd)}`;
    case "open": {
      const days = grant.termEnd === null ? null : daysUntil(grant.termEnd, nowMs);
      if (days === null) return "Không giới hạn thời gian";
      return days === 0 ? "Hôm nay là ngày cuối" : `Còn ${days} ngày truy cập`;
    }
  }
}

export type AccessBadgeTone = "neutral" | "warning" | "danger" | "success";

export interface AccessBadgeInfo {
  readonly label: string;
  readonly tone: AccessBadgeTone;
}

/** Whether the learner has finished every lecture of a course they may open. */
export function isCompleted(state: AccessState | null, progress: CourseProgressSummary | undefined): boolean {
  return state === "open" && progress !== undefined && progress.totalLectures > 0 && progress.percent >= 100;
}

/** The badge beside a granted course, or null when it has none. */
export function accessBadge(
  grant: CourseGrant,
  progress: CourseProgressSummary | undefined,
  nowMs: number,
  state: AccessState = accessState(grant, nowMs),
): AccessBadgeInfo | null {
  switch (state) {
    case "closed":
      return grant.courseStatus === null ? { label: "Đã gỡ", tone: "neutral" } : { label: "Tạm đóng", tone: "warning" };
    case "upcoming":
      return { label: "Chưa bắt đầu", tone: "neutral" };
    case "ended":
      return grant.status === "revoked" ? { label: "Đã thu hồi", tone: "danger" } : { label: "Hết hiệu lực", tone: "neutral" };
    case "open":
      return isCompleted(state, progress) ? { label: "Đã hoàn thành", tone: "success" } : null;
  }
}
