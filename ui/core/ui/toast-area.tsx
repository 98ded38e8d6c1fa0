import { useEffect } from "react";
import { toast as sonner, Toaster } from "sonner";
import type { ToastQueue, ToastSink } from "./toast";

const sonnerSink: ToastSink = {
  show: (kind, message, options) => (options === undefined ? sonner[kind](message) : sonner[kind](message, options)),
  dismiss: (id) => {
    sonner.dismiss(id);
  },
};

/** Hands the queue to the toast area once the area listens (its effects run before this sibling's). */
function Attach({ queue }: { readonly queue: ToastQueue }): null {
  useEffect(() => queue.attach(sonnerSink), [queue]);
  return null;
}

export interface ToastAreaProps {
  readonly theme: "light" | "dark";
  readonly queue: ToastQueue;
}

/** sonner's toast area, loaded on demand by `AppToaster`. */
export function ToastArea({ theme, queue }: ToastAreaProps) {
  return (
    <>
      <Toaster position="top-center" theme={theme} richColors closeButton />
      <Attach queue={queue} />
    </>
  );
}
