import type { CatalogCourseSummary, CourseProgressSummary } from "../contract";
import { accessState, type AccessState, type CourseGrant } from "./access";
import { isCompleted } from "./texts";

/** One course of the learner's course list: a catalogue course, a granted course, or both. */
export interface CourseListEntry {
  readonly courseId: string;
  readonly title: string;
  readonly thumbnailUrl: string | null;
  readonly catalog: CatalogCourseSummary | null;
  readonly grant: CourseGrant | null;
  readonly progress?: CourseProgressSummary;
}

/** What a course card or row derives from its entry. */
export interface CourseCardModel {
  /** Null without a grant. */
  readonly access: AccessState | null;
  readonly open: boolean;
  readonly total: number;
  readonly percent: number;
  readonly completed: boolean;
  readonly started: boolean;
  /** Where the card leads; null when it leads nowhere. */
  readonly target: string | null;
  readonly callToAction: string;
  /** "{completed}/{total} bài · {percent}%", when there is progress. */
  readonly progressText: string | null;
}

export function courseCardModel(entry: CourseListEntry, nowMs: number): CourseCardModel {
  const access = entry.grant === null ? null : accessState(entry.grant, nowMs);
  const open = access === "open";
  const progress = entry.progress;
  const total = progress?.totalLectures ?? 0;
  const percent = progress?.percent ?? 0;
  const completed = isCompleted(access, progress);
  const started = (progress?.completedLectures ?? 0) > 0;
  const courseId = encodeURIComponent(entry.courseId);
  const target = open ? `/learn/${courseId}` : entry.catalog !== null ? `/courses/${courseId}` : null;
  const callToAction = open ? (completed ? "Xem lại" : started ? "Học tiếp" : "Bắt đầu học") : "Xem chi tiết";
  const progressText = progress === undefined ? null : `${progress.completedLectures}/${total} bài · ${Math.round(percent)}%`;
  return { access, open, total, percent, completed, started, target, callToAction, progressText };
}
