import { ChevronLeft, ChevronRight } from "lucide-react";
import { Button } from "./button";

export const PREVIOUS_LABEL = "Trước";
export const NEXT_LABEL = "Sau";

export interface PagerProps {
  readonly page: number;
  readonly pageCount: number;
  readonly total: number;
  /** What is counted, e.g. "học viên". */
  readonly itemLabel: string;
  readonly onPageChange: (page: number) => void;
}

/** "Trang {page} / {pageCount} · {total} {item label}" with "Trước" and "Sau"; nothing when the total is 0. */
export function Pager({ page, pageCount, total, itemLabel, onPageChange }: PagerProps) {
  if (total <= 0) return null;
  return (
    <nav aria-label="Phân trang" className="flex flex-wrap items-center justify-between gap-3 text-sm">
      <p className="text-slate-600 dark:text-slate-300">{`Trang ${page} / ${pageCount} · ${total} ${itemLabel}`}</p>
      <div className="flex gap-2">
        <Button
          variant="outline"
          size="sm"
          disabled={page <= 1}
          onClick={() => {
            onPageChange(page - 1);
          }}
        >
          <ChevronLeft aria-hidden="true" />
          {PREVIOUS_LABEL}
        </Button>
        <Button
          variant="outline"
          size="sm"
          disabled={page >= pageCount}
          onClick={() => {
            onPageChange(page + 1);
          }}
        >
          {NEXT_LABEL}
          <ChevronRight aria-hidden="true" />
        </Button>
      </div>
    </nav>
  );
}
