import type { CatalogChapter, CatalogCourseDetail } from "../core/contract";
import { videoSeconds } from "../core/learning";

export interface CourseFacts {
  readonly videoSeconds: number;
  readonly documents: number;
  /** Every item that is neither video nor document. */
  readonly tests: number;
}

/** Seconds of video in one chapter. */
export function chapterVideoSeconds(chapter: CatalogChapter): number {
  return chapter.lectures.reduce((sum, lecture) => sum + videoSeconds(lecture.items), 0);
}

/** What the whole course holds. */
export function courseFacts(course: CatalogCourseDetail): CourseFacts {
  let documents = 0;
  let tests = 0;
  for (const chapter of course.curriculum) {
    for (const lecture of chapter.lectures) {
      for (const item of lecture.items) {
        if (item.itemType === "document") documents += 1;
        else if (item.itemType !== "video") tests += 1;
      }
    }
  }
  const seconds = course.curriculum.reduce((sum, chapter) => sum + chapterVideoSeconds(chapter), 0);
  return { videoSeconds: seconds, documents, tests };
}
