import { useEffect, useRef, type ReactNode } from "react";
import { useBlocker } from "react-router";
import { ConfirmDialog } from "./confirm-dialog";

export const LEAVE_TITLE = "Rời khỏi trang?";
export const LEAVE_DESCRIPTION = "Bạn có thay đổi chưa được lưu. Rời khỏi trang sẽ mất các thay đổi này.";
export const LEAVE_CONFIRM = "Rời khỏi";

/**
 * While `dirty`, leaving for another path asks first, and closing or reloading the
 * window raises the platform's leave warning. Moving within the same path is free.
 * Render the returned element where the form is.
 */
export function useUnsavedChangesGuard(dirty: boolean): ReactNode {
  const blocker = useBlocker(
    ({ currentLocation, nextLocation }) => dirty && currentLocation.pathname !== nextLocation.pathname,
  );

  // Set while the confirmed navigation proceeds, so closing the dialog does not cancel it.
  const leaving = useRef(false);

  useEffect(() => {
    if (!dirty) return;
    const warn = (event: BeforeUnloadEvent) => {
      event.preventDefault();
    };
    window.addEventListener("beforeunload", warn);
    return () => {
      window.removeEventListener("beforeunload", warn);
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
