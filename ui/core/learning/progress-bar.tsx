import { cn } from "../ui/cn";

/** A thin bar filled to `percent` (0 to 100), announced with its value. */
export function ProgressBar({ percent, label, className }: { readonly percent: number; readonly label: string; readonly className?: string }) {
  const value = Math.min(100, Math.max(0, Math.round(percent)));
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={value}
      className={cn("h-1.5 w-full overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700", className)}
    >
      <div className="h-full rounded-full bg-sky-600 dark:bg-sky-400" style={{ width: `${value}%` }} />
    </div>
  );
}
