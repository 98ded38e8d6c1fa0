import { toast as sonner } from "sonner";

export type ToastKind = "success" | "info" | "warning" | "error" | "loading";
export type ToastId = string | number;

export interface ToastAction {
  readonly label: string;
  readonly onClick: () => void;
}

export interface ToastOptions {
  readonly description?: string;
  readonly duration?: number;
  readonly action?: ToastAction;
  /** Replaces the toast with this id (a loading toast's, say) instead of adding one. */
  readonly id?: ToastId;
}

/** Where toasts go: the toast area of the running UI, or a recorder in tests. */
export interface ToastSink {
  show(kind: ToastKind, message: string, options?: ToastOptions): ToastId;
  dismiss(id?: ToastId): void;
}

const toastArea: ToastSink = {
  show: (kind, message, options) => (options === undefined ? sonner[kind](message) : sonner[kind](message, options)),
  dismiss: (id) => {
    sonner.dismiss(id);
  },
};

let sink: ToastSink = toastArea;

function show(kind: ToastKind) {
  return (message: string, options?: ToastOptions): ToastId => sink.show(kind, message, options);
}

/**
 * The one way to raise a toast (shown at the top centre by `AppToaster`). Each
 * call gives the toast's id, for a later toast that replaces it or for `dismiss`.
 */
export const toast = {
  success: show("success"),
  info: show("info"),
  warning: show("warning"),
  error: show("error"),
  loading: show("loading"),
  /** Closes the toast with the id, or every toast without one. */
  dismiss: (id?: ToastId): void => {
    sink.dismiss(id);
  },
} as const;

/**
 * Sends every toast to `replacement` until the returned function puts the
 * previous sink back (it does nothing once another sink has replaced this one).
 */
export function replaceToastSink(replacement: ToastSink): () => void {
  const previous = sink;
  sink = replacement;
  return () => {
    if (sink === replacement) sink = previous;
  };
}
