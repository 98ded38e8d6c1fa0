import { useEffect } from "react";

import { invokeHost, isInsideHost } from "./bridge";

function setProtection(enabled: boolean): void {
  invokeHost("set_capture_protection", { enabled }).catch((error: unknown) => {
    console.warn(enabled ? "Failed to enable capture protection" : "Failed to disable capture protection", error);
  });
}

/**
 * Hides the window from screen capture while the calling screen is mounted with `active`
 * true. Failures only reach the console; the screen goes on unprotected. Outside the
 * desktop host there is no window to protect and nothing is called.
 */
export function useCaptureProtection(active: boolean): void {
  useEffect(() => {
    if (!active || !isInsideHost()) return;
    setProtection(true);
    return () => {
      setProtection(false);
    };
  }, [active]);
}
