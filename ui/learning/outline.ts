import type { CurriculumItem, CurriculumLecture, ItemId, LearnerCurriculum, LearnerLecture, LectureItem } from "../core/contract";
import { itemKind, type ItemKind } from "../core/learning/items";
import { lockText } from "../core/learning/lock-text";
import { chapterOrdinal, lectureOrdinal } from "../core/learning/texts";
import { longDuration } from "../core/format/durations";
import { curriculumItemSummary, itemDisplayName, lectureItemSubtitle, sameId, subtitleOf } from "./item-display";

export interface OutlineItem {
  readonly id: ItemId | null;
  readonly kind: ItemKind;
  readonly name: string;
  readonly subtitle: string;
  readonly done: boolean;
  readonly locked: boolean;
  readonly lockText: string | null;
}

export interface OutlineLecture {
  readonly id: string;
  /** "Bài 01"; null when the outline knows only the open lecture. */
  readonly label: string | null;
  readonly title: string;
  readonly completed: boolean;
  /** Why the lecture is locked; null when it is open. */
  readonly lockText: string | null;
  readonly items: readonly OutlineItem[];
}

export interface OutlineChapter {
  readonly id: string;
  /** "CHƯƠNG 01"; null when the outline knows only the open lecture. */
  readonly label: string | null;
  readonly name: string;
  readonly meta: string | null;
  readonly done: boolean;
  readonly lectures: readonly OutlineLecture[];
}

/** Whether an item of the open lecture counts as done: its lock says so, or, without a lock, the done set has it. */
export type ItemDoneTest = (item: LectureItem) => boolean;

export function isItemOpen(item: Pick<LectureItem, "lock">): boolean {
  return item.lock?.open !== false;
}

function openLectureItems(lecture: LearnerLecture, isDone: ItemDoneTest, curriculumItems: readonly CurriculumItem[]): OutlineItem[] {
  return lecture.items.map((item) => {
    const locked = !isItemOpen(item);
    return {
      id: item.id,
      kind: itemKind(item.itemType),
      name: itemDisplayName(item),
      subtitle: lectureItemSubtitle(
        item,
        curriculumItems.find((candidate) => sameId(candidate.id, item.id)),
      ),
      done: isDone(item),
      locked,
      lockText: locked ? lockText(item.lock?.reason) : null,
    };
  });
}

function otherLectureItems(lecture: CurriculumLecture, lectureLock: string | null): OutlineItem[] {
  return lecture.items.map((item) => {
    const summary = curriculumItemSummary(item);
    const itemLocked = item.lock?.open === false;
    const locked = lecture.locked || itemLocked;
    return {
      id: item.id,
      kind: summary.kind,
      name: summary.name,
      subtitle: subtitleOf(summary.kind, summary.name, summary.meta),
      done: item.lock?.done ?? lecture.completed,
      locked,
      lockText: lectureLock ?? (itemLocked ? lockText(item.lock?.reason) : null),
    };
  });
}

function chapterVideoSeconds(lectures: readonly CurriculumLecture[]): number {
  return lectures.reduce(
    (sum, lecture) => sum + lecture.items.reduce((inner, item) => (item.itemType === "video" ? inner + (item.durationSec ?? 0) : inner), 0),
    0,
  );
}

/** The lecture of the curriculum with this id, with its chapter, or null. */
export function findCurriculumLecture(curriculum: LearnerCurriculum | undefined, lectureId: string) {
  for (const chapter of curriculum?.chapters ?? []) {
    const lecture = chapter.lectures.find((candidate) => candidate.id === lectureId);
    if (lecture) return { chapter, lecture };
  }
  return null;
}

/**
 * The outline of the lecture page: the whole course from the curriculum, with the open
 * lecture's own items; the open lecture alone while the curriculum is missing or does not list it.
 */
export function buildOutline(lecture: LearnerLecture, curriculum: LearnerCurriculum | undefined, isDone: ItemDoneTest): OutlineChapter[] {
  const openId = lecture.lecture.id;
  const found = findCurriculumLecture(curriculum, openId);
  if (!curriculum || !found) {
    return [
      {
        id: lecture.chapter.id,
        label: null,
        name: lecture.chapter.name,
        meta: null,
        done: false,
        lectures: [
          {
            id: openId,
            label: null,
            title: lecture.lecture.title,
            completed: lecture.lecture.completed,
            lockText: null,
            items: openLectureItems(lecture, isDone, []),
          },
        ],
      },
    ];
  }
  return curriculum.chapters.map((chapter, chapterIndex) => {
    const { completedLectures, totalLectures } = chapter.progress;
    const seconds = chapterVideoSeconds(chapter.lectures);
    let meta: string | null = null;
    if (totalLectures > 0) meta = `${completedLectures}/${totalLectures} bài${seconds > 0 ? ` · ${longDuration(seconds)}` : ""}`;
    return {
      id: chapter.id,
      label: chapterOrdinal(chapterIndex + 1),
      name: chapter.name,
      meta,
      done: totalLectures > 0 && completedLectures >= totalLectures,
      lectures: chapter.lectures.map((entry, lectureIndex) => {
        const lectureLock = entry.locked ? lockText(entry.lockReason) : null;
        return {
          id: entry.id,
          label: lectureOrdinal(lectureIndex + 1),
          title: entry.title,
          completed: entry.completed,
          lockText: lectureLock,
          items: entry.id === openId ? openLectureItems(lecture, isDone, entry.items) : otherLectureItems(entry, lectureLock),
        };
      }),
    };
  });
}
