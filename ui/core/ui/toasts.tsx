import { lazy, Suspense, useSyncExternalStore, type ComponentType } from "react";
import { useTheme } from "../theme/theme-provider";
import { toastArea, type ToastQueue } from "./toast";
import type { ToastAreaProps } from "./toast-area";

// The toast library loads with the first toast, not with the first screen. Should its
// code fail to load, the UI goes on without toasts rather than failing as a whole.
const ToastArea = lazy(
  (): Promise<{ default: ComponentType<ToastAreaProps> }> =>
    import("./toast-area").then(
      ({ ToastArea }) => ({ default: ToastArea }),
      () => ({ default: () => null }),
    ),
);

export interface AppToasterProps {
  /** The toasts it shows: those of the running UI unless a test gives its own. */
  readonly queue?: ToastQueue;
}

/** The toast area: top centre, following the colour theme. Toasts are raised with `toast` from ./toast. */
export function AppToaster({ queue = toastArea }: AppToasterProps) {
  const { resolved } = useTheme();
  const wanted = useSyncExternalStore(queue.onWanted, queue.wanted);
  if (!wanted) return null;
  return (
    <Suspense fallback={null}>
      <ToastArea theme={resolved} queue={queue} />
    </Suspense>
  );
}
