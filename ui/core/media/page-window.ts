/** The pages kept rendered around `current`: the previous, the current and the next, within 1 and `count`. */
export function pageWindow(current: number, count: number): number[] {
  const pages: number[] = [];
  for (let page = current - 1; page <= current + 1; page += 1) {
    if (page >= 1 && page <= count) pages.push(page);
  }
  return pages;
}

/** `page` moved by `step`, kept within 1 and `count`. */
export function turnPage(page: number, step: number, count: number): number {
  return Math.min(Math.max(1, page + step), Math.max(1, count));
}

/** The paging step a key asks for in the document area, or 0 for any other key. */
export function pagingStep(key: string): number {
  if (key === "ArrowRight" || key === "PageDown") return 1;
  if (key === "ArrowLeft" || key === "PageUp") return -1;
  return 0;
}
