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

/**
 * A sink that holds toasts until the toast area is on screen. The toast area's code
 * loads only when the first toast is raised (most screens never raise one before the
 * user acts), so `wanted` turns true then and the listeners of `onWanted` hear it;
 * once the area is attached, the toasts raised before are shown in the order they were
 * raised, and the next ones go straight to it.
 */
export interface ToastQueue {
  readonly sink: ToastSink;
  /** True once a toast has been raised. */
  readonly wanted: () => boolean;
  /** Calls `listener` when the first toast is raised; gives the function that stops it. */
  readonly onWanted: (listener: () => void) => () => void;
  /** Shows the waiting toasts on `area` and sends it the next ones, until the returned function is called. */
  readonly attach: (area: ToastSink) => () => void;
}

interface WaitingToast {
  readonly kind: ToastKind;
  readonly message: string;
  readonly options: ToastOptions & { readonly id: ToastId };
}

export function createToastQueue(): ToastQueue {
  let area: ToastSink | null = null;
  let waiting: WaitingToast[] = [];
  let isWanted = false;
  let waitingIds = 0;
  const listeners = new Set<() => void>();

  const want = () => {
    if (isWanted) return;
    isWanted = true;
    for (const listener of [...listeners]) listener();
  };

  const sink: ToastSink = {
    show(kind, message, options) {
      if (area) return area.show(kind, message, options);
      // A waiting toast needs its id now (to be replaced or dismissed before it shows). The
      // area numbers the toasts it names itself, so a text id cannot meet one of those.
      const id = options?.id ?? `waiting-${String(++waitingIds)}`;
      waiting.push({ kind, message, options: { ...options, id } });
      want();
      return id;
    },
    dismiss(id) {
      if (area) {
        area.dismiss(id);
        return;
      }
      waiting = id === undefined ? [] : waiting.filter((toast) => toast.options.id !== id);
    },
  };

  return {
    sink,
    wanted: () => isWanted,
    onWanted: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    attach: (shown) => {
      area = shown;
      const raised = waiting;
      waiting = [];
      for (const { kind, message, options } of raised) shown.show(kind, message, options);
      return () => {
        if (area === shown) area = null;
      };
    },
  };
}

/** The toasts of the running UI, waiting for `AppToaster` to show them. */
export const toastArea = createToastQueue();

let sink: ToastSink = toastArea.sink;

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
