export const CLIENT_PAGE_SIZE = 20;

export interface PageSlice<T> {
  readonly items: readonly T[];
  /** The page shown, clamped to 1..pageCount. */
  readonly page: number;
  /** At least 1, also for an empty list. */
  readonly pageCount: number;
  readonly total: number;
}

/** One page of a list; a page past the end shows the last page. */
export function paginate<T>(items: readonly T[], page: number, pageSize = CLIENT_PAGE_SIZE): PageSlice<T> {
  const total = items.length;
  const pageCount = Math.max(1, Math.ceil(total / pageSize));
  const clamped = Math.min(Math.max(1, Math.floor(page) || 1), pageCount);
  const start = (clamped - 1) * pageSize;
  return { items: items.slice(start, start + pageSize), page: clamped, pageCount, total };
}
