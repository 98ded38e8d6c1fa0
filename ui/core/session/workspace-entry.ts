import { readContextAnswer, storeOrgContext } from "./org-context";
import type { SessionServices } from "./services";
import { automaticWorkspace } from "./spaces";

/**
 * Enters the workspace a user belongs in without choosing (the home workspace
 * of a platform administrator, else the only one), unless the stored space
 * says otherwise or the context is already that workspace. Failures are silent;
 * an answer that arrives after `isCurrent` turned false is dropped.
 */
export async function enterAutomaticWorkspace(
  { store, api, clearCache }: Pick<SessionServices, "store" | "api" | "clearCache">,
  isCurrent: () => boolean,
): Promise<void> {
  const session = store.get();
  if (!session) return;
  const target = automaticWorkspace(session.user);
  if (!target) return;

  const space = store.getSpace();
  if (space?.mode === "platform") return;
  if (space?.mode === "workspace") {
    const storedOrgId = space.orgId ?? session.user.org?.orgId;
    if (storedOrgId !== undefined && storedOrgId !== target.orgId) return;
    if (session.user.org?.orgId === target.orgId) return;
  }

  store.setSpace({ mode: "workspace", orgId: target.orgId });
  try {
    const answer = readContextAnswer(
      await api.apiRequest("/auth/context", { method: "POST", body: { orgId: target.orgId } }),
    );
    if (!answer || !isCurrent()) return;
    storeOrgContext(store, answer);
    clearCache();
  } catch {
    // The user stays in the stored workspace; the next request may still enter it.
  }
}
