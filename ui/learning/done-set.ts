import { useMemo, useState } from "react";
import type { LearnerLecture, LectureItem, LectureProgressBody } from "../core/contract";

/**
 * The items the server already counts as done: finished videos, and every item whose
 * lock says it is done (documents and quizzes finished in earlier visits too).
 */
export function seedDoneSet(items: readonly LectureItem[]): Set<string> {
  const ids = new Set<string>();
  for (const item of items) {
    if (item.id === null) continue;
    const finishedVideo = item.itemType === "video" && item.videoCompleted === true;
    if (finishedVideo || item.lock?.done === true) ids.add(String(item.id));
  }
  return ids;
}

/** An item carrying a lock is done when its lock says so; one without, when the done set has it. */
export function isItemDone(item: LectureItem, doneSet: ReadonlySet<string>): boolean {
  if (item.lock) return item.lock.done;
  return item.id !== null && doneSet.has(String(item.id));
}

/**
 * The lecture progress to send once `doneCount` of `itemCount` items are done: completed
 * when all are and the lecture is not yet, else the rounded percent when it is above the
 * server's; null when there is nothing to send.
 */
export function lectureProgressUpdate(
  doneCount: number,
  itemCount: number,
  lecture: { readonly completed: boolean; readonly progressPercent: number },
): LectureProgressBody | null {
  const percent = Math.round((doneCount / Math.max(1, itemCount)) * 100);
  if (doneCount >= itemCount && !lecture.completed) return { progressPercent: 100, completed: true };
  if (percent > lecture.progressPercent) return { progressPercent: percent };
  return null;
}

const NONE: ReadonlySet<string> = new Set();

/**
 * The done set of the open lecture: rebuilt from the server whenever the lecture data
 * arrive or change, plus what the learner completes meanwhile.
 */
export function useDoneSet(lecture: LearnerLecture | undefined) {
  const seeded = useMemo(() => seedDoneSet(lecture?.items ?? []), [lecture]);
  const [added, setAdded] = useState<{ readonly source: LearnerLecture | undefined; readonly ids: ReadonlySet<string> }>({
    source: lecture,
    ids: NONE,
  });
  const extra = added.source === lecture ? added.ids : NONE;
  const doneSet = useMemo(() => new Set([...seeded, ...extra]), [seeded, extra]);
  const add = (id: string) => {
    setAdded((previous) => ({ source: lecture, ids: new Set([...(previous.source === lecture ? previous.ids : []), id]) }));
  };
  return { doneSet, add };
}
