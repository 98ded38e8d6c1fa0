import type { ApiClient } from "../api/client";
import type { Navigate } from "./navigation";
import type { SessionStore } from "./session-store";

/** What the session code works with; the running UI's defaults, or doubles in tests. */
export interface SessionServices {
  readonly store: SessionStore;
  readonly api: Pick<ApiClient, "apiRequest" | "renewAccessToken">;
  readonly navigate: Navigate;
  /** Empties the whole query cache. */
  readonly clearCache: () => void;
}
