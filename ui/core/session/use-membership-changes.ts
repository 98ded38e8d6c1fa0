import { useEffect, useRef } from "react";
import { useEventStream } from "../api/event-stream-context";
import { handleMembershipChanged, MEMBERSHIP_CHANGED_EVENT } from "./membership-changes";
import { useSession, useSessionServices } from "./session-context";

/**
 * Handles `membership:changed` events while the calling component is mounted
 * (the app shell), one event after another in the order they arrive.
 */
export function useMembershipChanges(): void {
  const stream = useEventStream();
  const services = useSessionServices();
  const { switchSpace } = useSession();
  const latest = useRef({ services, switchSpace });
  useEffect(() => {
    latest.current = { services, switchSpace };
  });

  useEffect(() => {
    let queue = Promise.resolve();
    return stream.subscribe(MEMBERSHIP_CHANGED_EVENT, (data) => {
      queue = queue
        .then(() =>
          handleMembershipChanged(data, {
            ...latest.current.services,
            switchToWorkspace: (orgId) => {
              void latest.current.switchSpace({ mode: "workspace", orgId });
            },
          }),
        )
        .catch((error: unknown) => {
          console.error("Handling a membership change failed", error);
        });
    });
  }, [stream]);
}

/** Mount point for the membership handling, for layouts that prefer an element to a hook. */
export function MembershipChangesListener(): null {
  useMembershipChanges();
  return null;
}
