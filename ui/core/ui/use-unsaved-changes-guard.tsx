import { useEffect, useRef, type ReactNode } from "react";
import { useNavigationBlocker } from "../routing/use-navigation-blocker";
import { ConfirmDialog } from "./confirm-dialog";

export const LEAVE_TITLE = "Rời khỏi trang?";
export const LEAVE_DESCRIPTION = "Bạn có thay đổi chưa được lưu. Rời khỏi trang sẽ mất các thay đổi này.";
export const LEAVE_CONFIRM = "Rời khỏi";
/** Raised by the desktop host once the user has agreed to close the window. */
export const WINDOW_CLOSING_EVENT = "veltrane:window-closing";

/**
 * While `dirty`, leaving for another path asks first, and closing or reloading the
 * window raises the platform's leave warning. Moving within the same path is free.
 * Render the returned element where the form is.
 */
export function useUnsavedChangesGuard(dirty: boolean): ReactNode {
  const blocker = useNavigationBlocker(
    ({ currentLocation, nextLocation }) => dirty && currentLocation.pathname !== nextLocation.pathname,
  );

  // Set while the confirmed navigation proceeds, so closing the dialog does not cancel it.
  const leaving = useRef(false);

  useEffect(() => {
    if (!dirty) return;
    // The desktop window asks once; after the user agreed, unloading the page must not ask again.
    let closing = false;
    const agreed = () => {
      closing = true;
    };
    const warn = (event: BeforeUnloadEvent) => {
      if (!closing) event.preventDefault();
    };
    window.addEventListener("beforeunload", warn);
    window.addEventListener(WINDOW_CLOSING_EVENT, agreed);
    return () => {
      window.removeEventListener("beforeunload", warn);
      window.removeEventListener(WINDOW_CLOSING_EVENT, agreed);
    };
  }, [dirty]);

  return (
    <ConfirmDialog
      open={blocker.state === "blocked"}
      onOpenChange={(open) => {
        if (!open && !leaving.current && blocker.state === "blocked") blocker.reset();
        leaving.current = false;
      }}
      title={LEAVE_TITLE}
      description={LEAVE_DESCRIPTION}
      confirmLabel={LEAVE_CONFIRM}
      onConfirm={() => {
        if (blocker.state !== "blocked") return;
        leaving.current = true;
        blocker.proceed();
      }}
    />
  );
}
