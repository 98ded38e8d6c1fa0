import { QueryClientProvider } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { vi } from "vitest";
import { createApiClient } from "../../api/client";
import { createFakeFetch, json, type FakeRoute, type RecordedRequest } from "../../api/testing/fake-fetch";
import type { ContextAnswer, Profile } from "../../contract";
import { createQueryClient } from "../../persistence/query-client";
import { recordToasts } from "../../ui/testing/record-toasts";
import { SessionProvider } from "../session-context";
import { SessionStore } from "../session-store";
import type { Session, Space } from "../types";
import { memoryStorage, org, profile, spaces, workspace } from "./fixtures";

export const BASE = "http://127.0.0.1:9/api/v1";

/** A context answer for entering `orgId` as its administrator. */
export function contextFor(orgId: string, overrides: Partial<ContextAnswer> = {}): ContextAnswer {
  return {
    accessToken: `access-${orgId}`,
    org: org(orgId, { role: "admin", isOwner: true }),
    spaces: spaces({ workspaces: [workspace(orgId, { active: true, isOwner: true, role: "admin" })] }),
    ...overrides,
  };
}

export type Routes = Partial<Record<string, FakeRoute>>;

/**
 * A stand-in server: GET /me answers `profileOf`, POST /auth/context answers
 * `contextFor`, the refresh gives a new token, the sign-out 204; `routes`
 * ("METHOD /path") replace any of them.
 */
export function platformRoute(routes: Routes = {}, profileOf: (request: RecordedRequest) => Profile = () => profile()): FakeRoute {
  let renewals = 0;
  const defaults: Routes = {
    "GET /me": (request) => json(200, { data: profileOf(request) }),
    "POST /auth/context": (request) => json(200, { data: contextFor((request.body as { orgId: string }).orgId) }),
    "POST /auth/sessions/refresh": () => json(200, { data: { accessToken: `renewed-${++renewals}` } }),
    "DELETE /auth/sessions/current": () => new Response(null, { status: 204 }),
  };
  return (request) => {
    const route = routes[`${request.method} ${request.path}`] ?? defaults[`${request.method} ${request.path}`];
    return route ? route(request) : json(404, { error: "NotFound", message: "No route" });
  };
}

export interface HarnessOptions {
  readonly session?: Session;
  readonly space?: Space;
  readonly route?: FakeRoute;
}

/** A session provider over a fresh store, a fake server and a recording of toasts (for the running test) and navigation. */
export function sessionHarness({ session, space, route = platformRoute() }: HarnessOptions = {}) {
  const store = new SessionStore(memoryStorage());
  if (session) store.set(session);
  if (space) store.setSpace(space);
  const server = createFakeFetch(BASE, route);
  const api = createApiClient({ baseUrl: BASE, session: store, fetch: server.fetch });
  const queryClient = createQueryClient();
  queryClient.setQueryData(["cached"], "old data");
  const navigate = vi.fn();
  const toasts = recordToasts();
  function Wrapper({ children }: { children: ReactNode }) {
    return (
      <QueryClientProvider client={queryClient}>
        <SessionProvider store={store} api={api} navigate={navigate}>
          {children}
        </SessionProvider>
      </QueryClientProvider>
    );
  }
  return {
    store,
    server,
    api,
    queryClient,
    navigate,
    toasts,
    Wrapper,
    cacheCleared: () => queryClient.getQueryData(["cached"]) === undefined,
  };
}
