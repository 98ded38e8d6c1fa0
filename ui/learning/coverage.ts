import type { AccessState } from "../core/learning";

/** What the learner already holds of one course. */
export interface Coverage {
  /** The course grant's access; null without one. */
  readonly access: AccessState | null;
  readonly grantedChapters: ReadonlySet<string>;
  readonly grantedLectures: ReadonlySet<string>;
}

/** An open or upcoming course grant covers every chapter and lecture. */
export function coveredByCourse(coverage: Coverage): boolean {
  return coverage.access === "open" || coverage.access === "upcoming";
}

export function chapterGranted(coverage: Coverage, chapterId: string): boolean {
  return coverage.grantedChapters.has(chapterId);
}

export interface LectureCoverage {
  /** No enrolment is needed for it. */
  readonly covered: boolean;
  /** Held only through its own lecture enrolment. */
  readonly individuallyGranted: boolean;
  /** Where a click on it leads: the player or the preview. */
  readonly opensPlayer: boolean;
}

export function lectureCoverage(coverage: Coverage, chapterId: string, lectureId: string): LectureCoverage {
  const byCourse = coveredByCourse(coverage);
  const byChapter = chapterGranted(coverage, chapterId);
  const byLecture = coverage.grantedLectures.has(lectureId);
  return {
    covered: byCourse || byChapter || byLecture,
    individuallyGranted: byLecture && !byCourse && !byChapter,
    // An upcoming course covers its lectures but opens them only in the preview.
    opensPlayer: coverage.access === "open" || byChapter || byLecture,
  };
}
