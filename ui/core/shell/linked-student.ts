import type { SessionServices } from "../session/services";

/**
 * Leaves linked-student mode: ends the student's session on the server (a failure
 * is ignored), restores the stashed session and space, empties the cache, goes home.
 */
export async function exitLinkedStudentMode({
  store,
  api,
  clearCache,
  navigate,
}: Pick<SessionServices, "store" | "api" | "clearCache" | "navigate">): Promise<void> {
  const student = store.get();
  if (student) {
    try {
      await api.apiRequest("/auth/sessions/current", {
        method: "DELETE",
        token: student.accessToken,
        body: { refreshToken: student.refreshToken },
      });
    } catch {
      // The staff member's own session comes back either way.
    }
  }
  store.exitLinkedStudent();
  clearCache();
  navigate("/", { replace: false });
}
