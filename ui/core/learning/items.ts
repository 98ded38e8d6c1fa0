import type { CatalogItem } from "../contract";
import { shortDuration } from "../format/durations";

export type ItemKind = "video" | "document" | "quiz";

export const ITEM_KIND_LABELS: Readonly<Record<ItemKind, string>> = {
  video: "Video",
  document: "Slide PDF",
  quiz: "Bài kiểm tra",
};

export interface ItemSummary {
  readonly kind: ItemKind;
  /** The item's title, or its kind's label when it has none. */
  readonly name: string;
  readonly label: string;
  /** Length, pages or questions; null when nothing is known. */
  readonly meta: string | null;
}

/** The kind of a catalogue or learner item; anything that is neither video nor document is a quiz. */
export function itemKind(itemType: string): ItemKind {
  return itemType === "video" || itemType === "document" ? itemType : "quiz";
}

function isPositive(value: number | null | undefined): value is number {
  return typeof value === "number" && value > 0;
}

function isSet(value: number | null | undefined): value is number {
  return typeof value === "number";
}

function metaOf(kind: ItemKind, item: CatalogItem): string | null {
  switch (kind) {
    case "video":
      return isPositive(item.media?.durationSec) ? shortDuration(item.media.durationSec) : null;
    case "document":
      return isSet(item.media?.pages) ? `${item.media.pages} trang` : null;
    case "quiz": {
      const questions = item.exam?.questionCount;
      const minutes = item.exam?.durationMin;
      if (!isSet(questions)) return null;
      return isSet(minutes) ? `${questions} câu · ${minutes} phút` : `${questions} câu`;
    }
  }
}

/** What a list shows for one catalogue item. */
export function itemSummary(item: CatalogItem): ItemSummary {
  const kind = itemKind(item.itemType);
  const label = ITEM_KIND_LABELS[kind];
  const title = item.title?.trim() ?? "";
  return { kind, label, name: title === "" ? label : title, meta: metaOf(kind, item) };
}

/** The seconds of video among catalogue items (a missing length counts 0). */
export function videoSeconds(items: readonly CatalogItem[]): number {
  return items.reduce((sum, item) => (item.itemType === "video" ? sum + (item.media?.durationSec ?? 0) : sum), 0);
}
