import type { CurriculumLecture, LearnerCurriculum } from "../core/contract";

export interface LecturePlace {
  readonly lecture: CurriculumLecture;
  /** "Chương 01 · Bài 03" */
  readonly position: string;
}

const twoDigits = (n: number) => String(n).padStart(2, "0");

function firstLecture(curriculum: LearnerCurriculum, test: (lecture: CurriculumLecture) => boolean): LecturePlace | null {
  for (const [chapterIndex, chapter] of curriculum.chapters.entries()) {
    for (const [lectureIndex, lecture] of chapter.lectures.entries()) {
      if (test(lecture)) return { lecture, position: `Chương ${twoDigits(chapterIndex + 1)} · Bài ${twoDigits(lectureIndex + 1)}` };
    }
  }
  return null;
}

/** The lecture to study next: the first one that is open, not completed and has items. */
export function nextLecture(curriculum: LearnerCurriculum): LecturePlace | null {
  return firstLecture(curriculum, (lecture) => !lecture.locked && !lecture.completed && lecture.itemCount > 0);
}

/** Where "Xem lại từ đầu" starts: the first open lecture with items. */
export function firstOpenLecture(curriculum: LearnerCurriculum): LecturePlace | null {
  return firstLecture(curriculum, (lecture) => !lecture.locked && lecture.itemCount > 0);
}
