import { useEffect } from "react";

import { isDesktopHost } from "../host/media";
import { toast } from "../ui/toast";
import { installUpdate } from "./install-update";
import { setUpdateState, updateState } from "./update-state";
import { check, type AvailableUpdate } from "./updater";

export const CHECK_INTERVAL_MS = 3_600_000;

function announce(update: AvailableUpdate): void {
  setUpdateState({ known: update });
  if (updateState().lastAnnounced === update.version) return;
  setUpdateState({ lastAnnounced: update.version });
  toast.info(`Đã có bản cập nhật ${update.version}`, {
    action: {
      label: "Cài đặt",
      onClick: () => {
        installUpdate(update).catch(() => undefined); // the failure has its own toast
      },
    },
  });
}

/** Looks for an update (once one is known, it is reused) and announces it. Never throws. */
export async function checkForUpdate(): Promise<void> {
  if (!isDesktopHost()) return;
  try {
    const update = updateState().known ?? (await check());
    if (update) announce(update);
  } catch (error) {
    console.error("update check failed", error);
  }
}

function checkNow(): void {
  setUpdateState({ lastCheckAt: Date.now() });
  void checkForUpdate();
}

/** Mounted once at the root: checks at mount, every hour, and on focus after an hour. */
export function useUpdateNotifier(): void {
  useEffect(() => {
    checkNow();
    const timer = setInterval(checkNow, CHECK_INTERVAL_MS);
    const onFocus = () => {
      if (Date.now() - updateState().lastCheckAt >= CHECK_INTERVAL_MS) checkNow();
    };
    window.addEventListener("focus", onFocus);
    return () => {
      clearInterval(timer);
      window.removeEventListener("focus", onFocus);
    };
  }, []);
}
