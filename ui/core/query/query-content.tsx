import type { ReactNode } from "react";
import { ErrorBlock } from "../ui/error-block";
import { LoadingSkeleton } from "../ui/loading-skeleton";
import type { FailureText } from "./error-text";
import { queryView, type QueryState } from "./query-view";

export interface QueryContentProps<Data> {
  readonly query: QueryState & { readonly data: Data | undefined };
  /** The error block's text (see `FailureText`). */
  readonly failure: FailureText;
  /** Placeholder rows of the skeleton; 4 by default. */
  readonly skeletonRows?: number;
  readonly children: (data: Data) => ReactNode;
}

/** A query's data through `children`; the skeleton while loading; the error block with "Thử lại" when it failed. */
export function QueryContent<Data>({ query, failure, skeletonRows, children }: QueryContentProps<Data>) {
  const view = queryView(query, failure);
  if (view.error !== null) return <ErrorBlock message={view.error} onRetry={view.onRetry} />;
  if (query.data === undefined) return view.loading ? <LoadingSkeleton {...(skeletonRows ? { rows: skeletonRows } : {})} /> : null;
  return <>{children(query.data)}</>;
}
