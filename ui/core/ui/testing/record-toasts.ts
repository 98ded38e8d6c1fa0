import { onTestFinished } from "vitest";
import { replaceToastSink, type ToastKind, type ToastOptions } from "../toast";

export interface RecordedToast {
  readonly kind: ToastKind;
  readonly message: string;
  /** Present only when the toast was raised with options. */
  readonly options?: ToastOptions;
}

/**
 * Records the toasts raised until the end of the running test, in order,
 * instead of showing them. Dismissals are recorded as nothing.
 */
export function recordToasts(): RecordedToast[] {
  const toasts: RecordedToast[] = [];
  const restore = replaceToastSink({
    show(kind, message, options) {
      toasts.push(options === undefined ? { kind, message } : { kind, message, options });
      return toasts.length;
    },
    dismiss: () => undefined,
  });
  onTestFinished(restore);
  return toasts;
}
