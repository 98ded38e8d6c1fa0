import type { ItemId } from "../core/contract";
import { sameId } from "./item-display";
import type { OutlineChapter, OutlineItem } from "./outline";

/** An item to go to, in the open lecture or another. */
export interface Stop {
  readonly lectureId: string;
  readonly item: OutlineItem;
}

export interface Stops {
  readonly previous: Stop | null;
  readonly next: Stop | null;
}

interface FlatStop extends Stop {
  readonly lecturePosition: number;
}

function flatten(outline: readonly OutlineChapter[]): { stops: FlatStop[]; lectureIds: string[] } {
  const stops: FlatStop[] = [];
  const lectureIds: string[] = [];
  for (const chapter of outline) {
    for (const lecture of chapter.lectures) {
      const lecturePosition = lectureIds.push(lecture.id) - 1;
      for (const item of lecture.items) stops.push({ lectureId: lecture.id, item, lecturePosition });
    }
  }
  return { stops, lectureIds };
}

const bare = (stop: FlatStop | undefined): Stop | null => (stop ? { lectureId: stop.lectureId, item: stop.item } : null);

/**
 * The items before and after the selected one across the whole outline (lectures without
 * items are passed over); without a selection, the last item before the open lecture and
 * the first one after it.
 */
export function stopsAround(outline: readonly OutlineChapter[], lectureId: string, itemId: ItemId | null | undefined): Stops {
  const { stops, lectureIds } = flatten(outline);
  const index = stops.findIndex((stop) => stop.lectureId === lectureId && sameId(stop.item.id, itemId));
  if (index >= 0) return { previous: bare(stops[index - 1]), next: bare(stops[index + 1]) };
  const position = lectureIds.indexOf(lectureId);
  if (position < 0) return { previous: null, next: null };
  return {
    previous: bare(stops.findLast((stop) => stop.lecturePosition < position)),
    next: bare(stops.find((stop) => stop.lecturePosition > position)),
  };
}

/** A stop can be gone to when there is one and its item is open. */
export function stopDisabled(stop: Stop | null): boolean {
  return stop === null || stop.item.locked;
}

/** The tooltip of a previous/next button: why the stop is locked, else its name. */
export function stopHint(stop: Stop | null): string | undefined {
  if (!stop) return undefined;
  return stop.item.locked ? (stop.item.lockText ?? undefined) : stop.item.name;
}
