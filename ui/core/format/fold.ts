const COMBINING_MARKS = /[\u0300-\u036f]/g;

/**
 * A text reduced for searching without regard to case or Vietnamese diacritics:
 * decomposed, stripped of combining marks, đ/Đ turned into d/D, lower-cased and trimmed.
 */
export function foldText(text: string): string {
  return text.normalize("NFD").replace(COMBINING_MARKS, "").replace(/đ/g, "d").replace(/Đ/g, "D").toLowerCase().trim();
}

/** Whether `text` contains `query`, both folded; an empty query matches everything. */
export function matchesFolded(text: string, query: string): boolean {
  return foldText(text).includes(foldText(query));
}
