import { useMemo, useState } from "react";
import { CLIENT_PAGE_SIZE, paginate, type PageSlice } from "./paginate";
import { SEARCH_DELAY_MS, useDebouncedValue } from "./use-debounced-value";

export interface ClientListOptions<Row, Filters> {
  /** Everything the server sent (lists of up to 100 records). */
  readonly rows: readonly Row[] | undefined;
  /** The current filter values; any change goes back to page 1. */
  readonly filters: Filters;
  /** Whether a row passes the filters and the applied (trimmed, possibly empty) search text. */
  readonly matches: (row: Row, filters: Filters, search: string) => boolean;
  readonly pageSize?: number;
}

export interface ClientList<Row> extends PageSlice<Row> {
  /** The search box's text as typed. */
  readonly searchInput: string;
  readonly setSearchInput: (text: string) => void;
  /** The trimmed search text, applied 300 ms after the last keystroke. */
  readonly search: string;
  readonly setPage: (page: number) => void;
  /** Every row that passes, across pages. */
  readonly filtered: readonly Row[];
}

/**
 * A list filtered and paged on the client: 20 rows a page, clamped to the last
 * page, back to page 1 whenever the filters or the applied search change.
 */
export function useClientList<Row, Filters>({
  rows,
  filters,
  matches,
  pageSize = CLIENT_PAGE_SIZE,
}: ClientListOptions<Row, Filters>): ClientList<Row> {
  const [searchInput, setSearchInput] = useState("");
  const search = useDebouncedValue(searchInput, SEARCH_DELAY_MS).trim();
  const criteria = JSON.stringify([filters, search]);
  // The chosen page belongs to the criteria it was chosen under; new criteria start at page 1.
  const [chosen, setChosen] = useState({ criteria, page: 1 });
  const page = chosen.criteria === criteria ? chosen.page : 1;

  const filtered = useMemo(
    () => (rows ?? []).filter((row) => matches(row, filters, search)),
    // `criteria` stands for the filters' values, so a new but equal object reuses the result.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [rows, matches, criteria],
  );
  const slice = paginate(filtered, page, pageSize);

  return {
    ...slice,
    searchInput,
    setSearchInput,
    search,
    filtered,
    setPage: (next) => {
      setChosen({ criteria, page: next });
    },
  };
}
