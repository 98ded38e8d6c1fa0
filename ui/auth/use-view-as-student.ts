import { useCallback, useRef } from "react";
import { ApiError, errorText } from "../core/api";
import { useSessionServices } from "../core/session/session-context";
import { toast } from "../core/ui/toast";
import { createLinkedStudent, endSession, switchToLinkedStudent } from "./account-calls";
import { useAuthServices } from "./auth-services";

export const ENTER_FAILED_TEXT = "Không vào được tài khoản học viên.";
export const ALREADY_VIEWING_TEXT = "Bạn đang xem như học viên. Hãy bấm “Thoát” trước khi vào lại.";

/**
 * The action behind the space switcher's "Xem như học viên": opens a session of the
 * linked student (creating the student first when there is none yet), stashes the
 * staff session behind it and goes home. One entry runs at a time, and none starts
 * while a staff session is already stashed: stashing again would lose it.
 */
export function useViewAsStudent(): () => void {
  const services = useSessionServices();
  const { deviceInfo } = useAuthServices();
  const running = useRef(false);

  return useCallback(() => {
    if (running.current) return;
    if (services.store.hasStashedRealSession()) {
      toast.error(ALREADY_VIEWING_TEXT);
      return;
    }
    running.current = true;
    void (async () => {
      try {
        const device = await deviceInfo();
        const student = await switchToLinkedStudent(device).catch(async (error: unknown) => {
          if (!(error instanceof ApiError && error.statusCode === 404)) throw error;
          await createLinkedStudent();
          return switchToLinkedStudent(device);
        });
        if (!services.store.enterLinkedStudent(student)) {
          await endSession(student).catch(() => undefined);
          toast.error(ALREADY_VIEWING_TEXT);
          return;
        }
        services.clearCache();
        services.navigate("/", { replace: false });
      } catch (error) {
        toast.error(errorText(error, ENTER_FAILED_TEXT));
      } finally {
        running.current = false;
      }
    })();
  }, [services, deviceInfo]);
}
