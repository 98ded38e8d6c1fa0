import { CircleAlert, RotateCw } from "lucide-react";
import { Button } from "./button";
import { cn } from "./cn";

export const DEFAULT_ERROR_TITLE = "Đã có lỗi xảy ra";
export const RETRY_LABEL = "Thử lại";

export interface ErrorBlockProps {
  readonly title?: string;
  readonly message?: string;
  /** Offers "Thử lại" when given. */
  readonly onRetry?: () => void;
  readonly className?: string;
}

export function ErrorBlock({ title = DEFAULT_ERROR_TITLE, message, onRetry, className }: ErrorBlockProps) {
  return (
    <div
      role="alert"
      className={cn(
        "flex flex-col items-start gap-3 rounded-lg border border-red-200 bg-red-50 p-4 text-red-900 dark:border-red-900 dark:bg-red-950/60 dark:text-red-100",
        className,
      )}
    >
      <div className="flex items-start gap-2">
        <CircleAlert aria-hidden="true" className="mt-0.5 size-5 shrink-0" />
        <div>
          <p className="font-semibold">{title}</p>
          {message ? <p className="mt-1 text-sm">{message}</p> : null}
        </div>
      </div>
      {onRetry ? (
        <Button variant="outline" size="sm" onClick={onRetry}>
          <RotateCw aria-hidden="true" />
          {RETRY_LABEL}
        </Button>
      ) : null}
    </div>
  );
}
