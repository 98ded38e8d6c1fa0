import { LoaderCircle } from "lucide-react";
import { cn } from "./cn";

export interface SpinnerProps {
  readonly className?: string;
  /** Accessible name; without one the spinner is decorative. */
  readonly label?: string;
}

export function Spinner({ className, label }: SpinnerProps) {
  return (
    <LoaderCircle
      aria-hidden={label === undefined}
      aria-label={label}
      role={label === undefined ? undefined : "img"}
      className={cn("size-5 animate-spin text-slate-500 dark:text-slate-400", className)}
    />
  );
}

/** A spinner in the middle of the available space, e.g. while the session is being checked. */
export function CenteredSpinner({ label = "Đang tải" }: { readonly label?: string }) {
  return (
    <div role="status" aria-label={label} className="flex h-full min-h-40 w-full items-center justify-center">
      <Spinner className="size-8" />
    </div>
  );
}
