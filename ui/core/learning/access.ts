import { localDate } from "../format/dates";

/** How a course grant stands today. */
export type AccessState = "open" | "upcoming" | "closed" | "ended";

/** The order in which grants of one course are preferred: lower is better. */
export const ACCESS_RANK: Readonly<Record<AccessState, number>> = { open: 0, upcoming: 1, closed: 2, ended: 3 };

/** The learner's course enrolment as the screens use it. */
export interface CourseGrant {
  /** The enrolment's id. */
  readonly id: string;
  /** Empty when the server left it out. */
  readonly courseId: string;
  readonly name: string;
  readonly type: string | null;
  readonly status: string;
  /** `YYYY-MM-DD`, read as local midnight; null when unset. */
  readonly termStart: string | null;
  /** `YYYY-MM-DD`, read as local midnight; null means open-ended. */
  readonly termEnd: string | null;
  readonly thumbnailUrl: string | null;
  /** "published", another status (closed for now), or null when the course was removed. */
  readonly courseStatus: string | null;
}

const DAY_MS = 86_400_000;

/**
 * The local midnight that starts the day of `time`. Access states change only from one day
 * to the next, so a screen may key its work on this instead of the exact time.
 */
export function midnightOf(time: number): number {
  const date = new Date(time);
  date.setHours(0, 0, 0, 0);
  return date.getTime();
}

/**
 * Whole days from today to a `YYYY-MM-DD` day, both taken at local midnight (0 for today,
 * -1 for yesterday); rounded, so a daylight-saving change does not shift it. Null when the
 * text is not a day.
 */
export function daysUntil(day: string, nowMs: number): number | null {
  const date = localDate(day);
  if (!date) return null;
  return Math.round((date.getTime() - midnightOf(nowMs)) / DAY_MS);
}

/** Whether a set day lies on the given side of today. Unset or unreadable days never do. */
function dayIs(day: string | null, nowMs: number, side: "past" | "future"): boolean {
  if (day === null) return false;
  const days = daysUntil(day, nowMs);
  if (days === null) return false;
  return side === "past" ? days < 0 : days > 0;
}

/** The grant's access state at `nowMs`. */
export function accessState(grant: CourseGrant, nowMs: number): AccessState {
  if (grant.status !== "active" || dayIs(grant.termEnd, nowMs, "past")) return "ended";
  if (grant.courseStatus === "published") return dayIs(grant.termStart, nowMs, "future") ? "upcoming" : "open";
  return "closed";
}
