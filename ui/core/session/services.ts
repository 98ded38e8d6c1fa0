import type { ApiClient } from "../api/client";
import type { Navigate } from "./navigation";
import type { Notifier } from "./notifier";
import type { SessionStore } from "./session-store";

/** What the session code works with; the running UI's defaults, or doubles in tests. */
export interface SessionServices {
  readonly store: SessionStore;
  readonly api: Pick<ApiClient, "apiRequest" | "renewAccessToken">;
  readonly navigate: Navigate;
  readonly notify: Notifier;
  /** Empties the whole query cache. */
  readonly clearCache: () => void;
}
