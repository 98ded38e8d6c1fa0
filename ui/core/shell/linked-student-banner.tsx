import { Eye, LogOut } from "lucide-react";
import { useState, useSyncExternalStore } from "react";
import { useSessionServices } from "../session/session-context";
import { Button } from "../ui/button";
import { Spinner } from "../ui/spinner";
import { exitLinkedStudentMode } from "./linked-student";

export const LINKED_STUDENT_NOTICE = "Bạn đang xem như học viên";
export const EXIT_LABEL = "Thoát";

/** True while a staff member's real session is stashed behind a linked student's. */
export function useLinkedStudentMode(): boolean {
  const { store } = useSessionServices();
  return useSyncExternalStore(store.subscribe, () => store.hasStashedRealSession());
}

/** The strip across the top while viewing the platform as the linked student, with the way back. */
export function LinkedStudentBanner() {
  const services = useSessionServices();
  const [leaving, setLeaving] = useState(false);
  return (
    <div
      role="region"
      aria-label={LINKED_STUDENT_NOTICE}
      className="flex items-center justify-center gap-3 bg-amber-100 px-4 py-2 text-sm text-amber-950 dark:bg-amber-900 dark:text-amber-50"
    >
      <Eye aria-hidden="true" className="size-4 shrink-0" />
      <span className="font-medium">{LINKED_STUDENT_NOTICE}</span>
      <Button
        size="sm"
        variant="outline"
        disabled={leaving}
        onClick={() => {
          setLeaving(true);
          void exitLinkedStudentMode(services).finally(() => {
            setLeaving(false);
          });
        }}
      >
        {leaving ? <Spinner size="sm" /> : <LogOut aria-hidden="true" />}
        {EXIT_LABEL}
      </Button>
    </div>
  );
}
