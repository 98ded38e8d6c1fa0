import { cx } from "./cx";

export const LOADING_LABEL = "Đang tải";

export interface LoadingSkeletonProps {
  readonly rows?: number;
  readonly className?: string;
}

/** Placeholder rows announced as busy while content loads. */
export function LoadingSkeleton({ rows = 4, className }: LoadingSkeletonProps) {
  return (
    <div role="status" aria-busy="true" aria-label={LOADING_LABEL} className={cx("flex flex-col gap-3", className)}>
      {Array.from({ length: rows }, (_, index) => (
        <div key={index} className="h-10 animate-pulse rounded-md bg-slate-200 dark:bg-slate-800" />
      ))}
    </div>
  );
}

/** One placeholder bar, for cells and inline text. */
export function SkeletonBar({ className }: { readonly className?: string }) {
  return <div aria-hidden="true" className={cx("h-4 animate-pulse rounded bg-slate-200 dark:bg-slate-800", className)} />;
}
