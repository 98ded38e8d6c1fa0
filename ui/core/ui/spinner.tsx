import { LoaderCircle } from "lucide-react";
import { cx } from "./cx";

const SIZES = { sm: "size-4", md: "size-5", lg: "size-8" } as const;
const TONES = { muted: "text-slate-500 dark:text-slate-400", current: "text-current" } as const;

export interface SpinnerProps {
  /** `sm` beside a label (in a button, say), `lg` alone in a page; `md` by default. */
  readonly size?: keyof typeof SIZES;
  /** `current` takes the colour of the text around it (a button's, say); `muted` by default. */
  readonly tone?: keyof typeof TONES;
  /** More classes (a margin, say); the size and colour come from `size` and `tone`. */
  readonly className?: string;
  /** Accessible name; without one the spinner is decorative. */
  readonly label?: string;
}

export function Spinner({ size = "md", tone = "muted", className, label }: SpinnerProps) {
  return (
    <LoaderCircle
      aria-hidden={label === undefined}
      aria-label={label}
      role={label === undefined ? undefined : "img"}
      className={cx("animate-spin", SIZES[size], TONES[tone], className)}
    />
  );
}

/** A spinner in the middle of the available space, e.g. while the session is being checked. */
export function CenteredSpinner({ label = "Đang tải" }: { readonly label?: string }) {
  return (
    <div role="status" aria-label={label} className="flex h-full min-h-40 w-full items-center justify-center">
      <Spinner size="lg" />
    </div>
  );
}
