import type { LectureItem } from "../core/contract";
import { isItemOpen } from "./outline";

/** The item a lecture opens on: the first open one not done, else the first open one, else the first; null without items. */
export function defaultItem(items: readonly LectureItem[], isDone: (item: LectureItem) => boolean): LectureItem | null {
  return items.find((item) => isItemOpen(item) && !isDone(item)) ?? items.find(isItemOpen) ?? items[0] ?? null;
}
