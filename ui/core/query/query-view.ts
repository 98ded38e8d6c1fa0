import { failureText, type FailureText } from "./error-text";

/** The parts of a query's state that decide what a screen shows (a `useQuery` result fits). */
export interface QueryState {
  readonly isPending: boolean;
  readonly isError: boolean;
  readonly error: unknown;
  readonly data: unknown;
  readonly refetch: () => Promise<unknown>;
}

/** The `loading`, `error` and `onRetry` props of `DataTable` (and of the error block and skeleton). */
export interface QueryViewProps {
  /** No data yet: show the skeleton. */
  readonly loading: boolean;
  /** The failure's text when there is nothing to show; null otherwise. */
  readonly error: string | null;
  /** Fetches again ("Thử lại"). */
  readonly onRetry: () => void;
}

/**
 * What a screen shows for a query: the skeleton until it has data, the error
 * block when it failed without any data, else its data. A failed background
 * refetch keeps the data it had on screen (a restored cache, say), rather than
 * replacing it by the error block.
 */
export function queryView(query: QueryState, text: FailureText): QueryViewProps {
  const failed = query.isError && query.data === undefined;
  return {
    loading: query.isPending && !failed,
    error: failed ? failureText(query.error, text) : null,
    onRetry: () => {
      void query.refetch();
    },
  };
}
