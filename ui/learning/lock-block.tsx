import { Lock } from "lucide-react";
import { Button } from "../core/ui/button";

export const GO_TO_REQUIRED = "Đi tới nội dung cần học";

export interface LockBlockProps {
  readonly title: string;
  readonly text: string;
  /** Offers "Đi tới nội dung cần học" when given. */
  readonly onGo?: (() => void) | undefined;
}

/** Stands in for content that is not open yet: what it is, why, and the way to what must come first. */
export function LockBlock({ title, text, onGo }: LockBlockProps) {
  return (
    <section
      aria-label={title}
      className="flex flex-col items-center justify-center gap-3 rounded-lg border border-slate-200 bg-slate-50 p-8 text-center dark:border-slate-700 dark:bg-slate-900"
    >
      <Lock aria-hidden="true" className="size-10 text-slate-500 dark:text-slate-400" />
      <h2 className="text-lg font-semibold text-slate-900 dark:text-slate-50">{title}</h2>
      <p className="max-w-prose text-sm text-slate-700 dark:text-slate-200">{text}</p>
      {onGo ? <Button onClick={onGo}>{GO_TO_REQUIRED}</Button> : null}
    </section>
  );
}
