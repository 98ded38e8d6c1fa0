import { QueryClientProvider } from "@tanstack/react-query";
import { act, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { createApiClient } from "../api/client";
import { EventStream } from "../api/event-stream";
import { EventStreamProvider } from "../api/event-stream-context";
import { fakeEventSources } from "../api/testing/fake-event-source";
import { createFakeFetch, json } from "../api/testing/fake-fetch";
import type { SessionUser, UserSpaces } from "../contract";
import { createQueryClient } from "../persistence/query-client";
import { handleMembershipChanged } from "./membership-changes";
import { SessionProvider } from "./session-context";
import { SessionStore } from "./session-store";
import { memoryStorage, org, session, spaces, user, workspace } from "./testing/fixtures";
import { recordToasts } from "../ui/testing/record-toasts";
import { BASE, platformRoute } from "./testing/harness";
import type { Space } from "./types";
import { MembershipChangesListener } from "./use-membership-changes";

const personal = { active: false, orgId: "p-1", orgName: "Trung tâm P", orgSlug: "p" };
const teaching = (orgId: string) => workspace(orgId, { orgName: `Tổ chức ${orgId}` });

interface Scenario {
  readonly before: SessionUser;
  readonly space: Space | null;
  /** Spaces in the refresh answer; the re-entered context keeps the stored workspace when listed. */
  readonly fresh: UserSpaces;
}

function setup({ before, space, fresh }: Scenario) {
  const store = new SessionStore(memoryStorage());
  store.set(session({ user: before }));
  if (space) store.setSpace(space);
  const route = platformRoute({
    "POST /auth/sessions/refresh": () =>
      json(200, { data: { accessToken: "renewed", user: { ...before, org: null, spaces: fresh } } }),
    "POST /auth/context": (request) => {
      const { orgId } = request.body as { orgId: string };
      const listed = fresh.workspaces.find((entry) => entry.orgId === orgId);
      return listed
        ? json(200, { data: { accessToken: `ctx-${orgId}`, org: org(orgId, { role: listed.role }), spaces: fresh } })
        : json(403, { message: "You are not a member of this organization" });
    },
  });
  const server = createFakeFetch(BASE, route);
  const api = createApiClient({ baseUrl: BASE, session: store, fetch: server.fetch });
  const services = {
    store,
    api,
    navigate: vi.fn(),
    clearCache: vi.fn(),
    switchToWorkspace: vi.fn(),
  };
  return { store, server, services, toasts: recordToasts() };
}

const staff = user({
  org: org("o-1", { role: "teacher" }),
  spaces: spaces({ personal, workspaces: [teaching("o-1"), teaching("o-2")] }),
});

describe("membership:changed", () => {
  it.each([
    ["a user", staff, { mode: "personal" }],
    ["a platform administrator", { ...staff, platformRole: "admin" }, { mode: "platform" }],
  ])("moves %s out of a lost workspace with one warning", async (_, before, landing) => {
    const { store, server, services, toasts } = setup({
      before,
      space: { mode: "workspace", orgId: "o-1" },
      fresh: spaces({ personal, workspaces: [teaching("o-2")] }),
    });

    await handleMembershipChanged({ orgId: "o-1", action: "removed" }, services);

    expect(store.getSpace()).toEqual(landing);
    expect(server.to("/auth/sessions/refresh")).toHaveLength(2);
    expect(services.clearCache).toHaveBeenCalled();
    expect(services.navigate).toHaveBeenCalledWith("/", { replace: true });
    expect(toasts).toEqual([
      { kind: "warning", message: "Bạn không còn quyền truy cập Tổ chức o-1. Đã chuyển về không gian của bạn." },
    ]);
  });

  it("offers to switch into an added workspace", async () => {
    const { services, toasts } = setup({
      before: staff,
      space: { mode: "personal" },
      fresh: spaces({ personal, workspaces: [teaching("o-1"), teaching("o-2"), teaching("o-3")] }),
    });
    await handleMembershipChanged({ orgId: "o-3", action: "added", role: "teacher" }, services);

    const [toast] = toasts;
    expect(toast).toMatchObject({
      kind: "success",
      message: "Bạn đã được thêm vào Tổ chức o-3 (Giảng viên).",
      options: { description: "Tổ chức đã có trong mục Không gian.", duration: 10000, action: { label: "Chuyển ngay" } },
    });
    toast?.options?.action?.onClick();
    expect(services.switchToWorkspace).toHaveBeenCalledWith("o-3");
    expect(services.clearCache).not.toHaveBeenCalled();
  });

  it.each([
    [
      "an added organisation outside the workspaces",
      { orgId: "o-9", action: "added" },
      { kind: "success", message: "Bạn đã được thêm vào một tổ chức.", options: { description: "Nội dung của tổ chức đã có trong không gian học tập của bạn.", duration: 10000 } },
    ],
    ["a removal elsewhere, named as before", { orgId: "o-2", action: "removed" }, { kind: "info", message: "Bạn đã được gỡ khỏi Tổ chức o-2." }],
    ["another action", { orgId: "o-1", action: "updated", role: "teacher" }, { kind: "info", message: "Quyền của bạn trong Tổ chức o-1 đã thay đổi." }],
    ["another action without organisation", { action: "updated" }, { kind: "info", message: "Quyền truy cập tổ chức của bạn đã thay đổi." }],
    ["an added event without organisation", { action: "added", orgId: "" }, { kind: "info", message: "Quyền truy cập tổ chức của bạn đã thay đổi." }],
  ])("announces %s", async (_, event, toast) => {
    const { services, toasts } = setup({
      before: staff,
      space: { mode: "personal" },
      fresh: spaces({ personal, workspaces: [teaching("o-1")] }),
    });
    await handleMembershipChanged(event, services);
    expect(toasts).toEqual([toast]);
  });

  it("clears the cache for a change in the stored workspace that the user keeps", async () => {
    const { store, services, toasts } = setup({
      before: staff,
      space: { mode: "workspace", orgId: "o-1" },
      fresh: spaces({ personal, workspaces: [teaching("o-1")] }),
    });
    await handleMembershipChanged({ orgId: "o-1", action: "updated" }, services);
    expect(store.get()?.accessToken).toBe("ctx-o-1");
    expect(services.clearCache).toHaveBeenCalledTimes(1);
    expect(services.navigate).not.toHaveBeenCalled();
    expect(toasts).toEqual([{ kind: "info", message: "Quyền của bạn trong Tổ chức o-1 đã thay đổi." }]);
  });

  it("ignores events without a session or with unreadable data", async () => {
    const { store, server, services, toasts } = setup({ before: staff, space: null, fresh: spaces() });
    await handleMembershipChanged("not an object", services);
    store.clear();
    await handleMembershipChanged({ orgId: "o-1", action: "added" }, services);
    expect(server.requests).toEqual([]);
    expect(toasts).toEqual([]);
  });

  it("is handled from the event stream while the listener is mounted", async () => {
    const { store } = setup({ before: staff, space: { mode: "personal" }, fresh: spaces() });
    const server = createFakeFetch(BASE, platformRoute());
    const api = createApiClient({ baseUrl: BASE, session: store, fetch: server.fetch });
    const sources = fakeEventSources();
    const stream = new EventStream({ baseUrl: BASE, session: store, renewAccessToken: api.renewAccessToken, createSource: sources.create });
    const toasts = recordToasts();
    const view = render(
      <QueryClientProvider client={createQueryClient()}>
        <EventStreamProvider stream={stream}>
          <SessionProvider store={store} api={api} navigate={vi.fn()}>
            <MembershipChangesListener />
          </SessionProvider>
        </EventStreamProvider>
      </QueryClientProvider>,
    );

    await act(async () => {
      sources.live?.emit("membership:changed", JSON.stringify({ orgId: "o-2", action: "removed" }));
      sources.live?.emit("membership:changed", JSON.stringify({ orgId: "o-1", action: "removed" }));
      await vi.waitFor(() => {
        expect(toasts).toHaveLength(2);
      });
    });
    expect(toasts.map((toast) => toast.message)).toEqual([
      "Bạn đã được gỡ khỏi Tổ chức o-2.",
      "Bạn đã được gỡ khỏi Tổ chức o-1.",
    ]);

    view.unmount();
    sources.live?.emit("membership:changed", JSON.stringify({ orgId: "o-1", action: "removed" }));
    await Promise.resolve();
    expect(toasts).toHaveLength(2);
  });
});
