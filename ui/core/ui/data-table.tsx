import type { KeyboardEvent, ReactNode } from "react";
import { cn } from "./cn";
import { EmptyState, type EmptyStateProps } from "./empty-state";
import { ErrorBlock } from "./error-block";
import { SkeletonBar } from "./loading-skeleton";

export const TABLE_PLACEHOLDER_ROWS = 6;

export interface DataTableColumn<Row> {
  readonly key: string;
  readonly header: ReactNode;
  readonly cell: (row: Row) => ReactNode;
  /** Width of the placeholder bar while loading, as a Tailwind width class. */
  readonly placeholderWidth?: string;
  readonly className?: string;
}

export interface DataTableProps<Row> {
  readonly columns: readonly DataTableColumn<Row>[];
  readonly rows: readonly Row[] | undefined;
  readonly rowKey: (row: Row) => string | number;
  readonly loading?: boolean;
  /** The failure's text; shows the error block instead of rows. */
  readonly error?: string | null;
  readonly onRetry?: () => void;
  readonly empty: EmptyStateProps;
  /** Makes rows clickable; they then also open with Enter or Space. */
  readonly onRowClick?: (row: Row) => void;
  /** The table's accessible name. */
  readonly label?: string;
}

/** Rows of records under column headers, with loading, error and empty states; no paging or sorting. */
export function DataTable<Row>({ columns, rows, rowKey, loading, error, onRetry, empty, onRowClick, label }: DataTableProps<Row>) {
  if (error) return <ErrorBlock message={error} {...(onRetry ? { onRetry } : {})} />;
  if (!loading && (rows?.length ?? 0) === 0) return <EmptyState {...empty} />;

  const openWithKey = (event: KeyboardEvent<HTMLTableRowElement>, row: Row) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    onRowClick?.(row);
  };

  let body: ReactNode;
  if (loading) {
    body = Array.from({ length: TABLE_PLACEHOLDER_ROWS }, (_, index) => (
      <tr key={index} className="border-b border-slate-200 last:border-0 dark:border-slate-800">
        {columns.map((column) => (
          <td key={column.key} className="px-3 py-3">
            <SkeletonBar className={column.placeholderWidth ?? "w-24"} />
          </td>
        ))}
      </tr>
    ));
  } else {
    body = (rows ?? []).map((row) => (
      <tr
        key={rowKey(row)}
        {...(onRowClick
          ? {
              tabIndex: 0,
              onClick: () => {
                onRowClick(row);
              },
              onKeyDown: (event: KeyboardEvent<HTMLTableRowElement>) => {
                openWithKey(event, row);
              },
            }
          : {})}
        className={cn(
          "border-b border-slate-200 last:border-0 dark:border-slate-800",
          onRowClick &&
            "cursor-pointer hover:bg-slate-50 focus-visible:bg-slate-50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-sky-600 dark:hover:bg-slate-800/60 dark:focus-visible:bg-slate-800/60",
        )}
      >
        {columns.map((column) => (
          <td key={column.key} className={cn("px-3 py-2.5 align-middle", column.className)}>
            {column.cell(row)}
          </td>
        ))}
      </tr>
    ));
  }

  return (
    <div className="overflow-x-auto rounded-lg border border-slate-200 dark:border-slate-800">
      <table aria-label={label} aria-busy={loading ? true : undefined} className="w-full text-left text-sm">
        <thead className="bg-slate-50 text-xs font-medium text-slate-600 uppercase dark:bg-slate-900 dark:text-slate-300">
          <tr>
            {columns.map((column) => (
              <th key={column.key} scope="col" className={cn("px-3 py-2.5", column.className)}>
                {column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>{body}</tbody>
      </table>
    </div>
  );
}
