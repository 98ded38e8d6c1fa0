import type { CatalogItem, CurriculumItem, ItemId, LectureItem } from "../core/contract";
import { ITEM_KIND_LABELS, itemKind, itemSummary, type ItemKind, type ItemSummary } from "../core/learning/items";

/** Item ids arrive as numbers or strings; they are compared as text. */
export function sameId(a: ItemId | null | undefined, b: ItemId | null | undefined): boolean {
  return a !== null && a !== undefined && b !== null && b !== undefined && String(a) === String(b);
}

/** The catalogue form of a curriculum item, which the shared item summary reads. */
function asCatalogItem(item: CurriculumItem): CatalogItem {
  return {
    itemType: item.itemType,
    title: item.title ?? null,
    media: { durationSec: item.durationSec ?? null, pages: item.pages ?? null },
    exam: { questionCount: item.questionCount ?? null, durationMin: item.durationMin ?? null },
  };
}

export function curriculumItemSummary(item: CurriculumItem): ItemSummary {
  return itemSummary(asCatalogItem(item));
}

const nonEmpty = (text: string | null | undefined) => (text && text.trim() !== "" ? text.trim() : null);

/** A lecture item's name: its title, else the quiz's or the media's title or file name, else its kind. */
export function itemDisplayName(item: LectureItem): string {
  const title = nonEmpty(item.title);
  if (title) return title;
  const kind = itemKind(item.itemType);
  if (kind === "quiz") return nonEmpty(item.quizTitle) ?? ITEM_KIND_LABELS.quiz;
  return nonEmpty(item.mediaTitle) ?? nonEmpty(item.mediaFileName) ?? ITEM_KIND_LABELS[kind];
}

function lectureItemMeta(item: LectureItem, kind: ItemKind): string | null {
  return itemSummary({
    itemType: kind === "quiz" ? "test" : kind,
    title: null,
    media: { durationSec: item.mediaDurationSec ?? null, pages: item.mediaPages ?? null },
    exam: null,
  }).meta;
}

/** "Video · 12m 5s": the kind and the meta; the meta alone when the name is the kind's label. */
export function subtitleOf(kind: ItemKind, name: string, meta: string | null): string {
  const label = ITEM_KIND_LABELS[kind];
  if (name === label) return meta ?? label;
  return meta === null ? label : `${label} · ${meta}`;
}

/**
 * The subtitle of an item of the open lecture. Its own media give the meta; without one,
 * the same item in the curriculum does (which also knows a quiz's questions and minutes).
 */
export function lectureItemSubtitle(item: LectureItem, curriculumItem: CurriculumItem | undefined): string {
  const kind = itemKind(item.itemType);
  const meta = lectureItemMeta(item, kind) ?? (curriculumItem ? curriculumItemSummary(curriculumItem).meta : null);
  return subtitleOf(kind, itemDisplayName(item), meta);
}
