import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { json } from "../api/testing/fake-fetch";
import type { SessionUser } from "../contract";
import { useSession, useSpace } from "./session-context";
import { org, profile, session, spaces, user, workspace } from "./testing/fixtures";
import { contextFor, platformRoute, sessionHarness } from "./testing/harness";

const home = workspace("o-home", { orgSlug: "veltrane" });
const personal = { active: true, orgId: "p-1", orgName: "Trung tâm P", orgSlug: "p" };

function mount(harness: ReturnType<typeof sessionHarness>) {
  return renderHook(() => ({ ...useSession(), space: useSpace() }), { wrapper: harness.Wrapper });
}

describe("profile loading", () => {
  it("loads the profile of a restored session and reloads it when the role changes", async () => {
    let served = 0;
    const harness = sessionHarness({
      session: session(),
      route: platformRoute({}, () => profile({ fullName: `Lần ${String(++served)}` })),
    });
    const { result } = mount(harness);
    expect(result.current.loading).toBe(true);
    await waitFor(() => {
      expect(result.current.loading).toBe(false);
    });
    expect(result.current.profile?.fullName).toBe("Lần 1");

    act(() => {
      harness.store.setAccessToken("access-2");
    });
    expect(result.current.loading).toBe(false);

    act(() => {
      harness.store.setUser(user({ org: org("o-1", { role: "teacher" }), spaces: spaces({ personal, workspaces: [workspace("o-1")] }) }));
    });
    expect(result.current.loading).toBe(true);
    await waitFor(() => {
      expect(result.current.profile?.fullName).toBe("Lần 2");
    });
    expect(harness.server.to("/me")).toHaveLength(2);
  });

  it.each([
    ["a 401 clears the profile", 401, null],
    ["another failure keeps it", 500, "Nguyễn Văn An"],
  ])("on refresh, %s", async (_, status, expected) => {
    let fail = false;
    const harness = sessionHarness({
      session: session(),
      route: platformRoute({
        "GET /me": () => (fail ? json(status, { message: "no" }) : json(200, { data: profile() })),
        "POST /auth/sessions/refresh": () => json(401, {}),
      }),
    });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(result.current.profile).not.toBeNull();
    });
    fail = true;
    let answer: unknown;
    await act(async () => {
      answer = await result.current.refreshProfile();
    });
    expect(result.current.profile?.fullName ?? null).toBe(expected);
    expect((answer as { fullName?: string } | null)?.fullName ?? null).toBe(expected);
  });

  it("loads again after signing out and back in as the same user", async () => {
    const harness = sessionHarness({ session: session() });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(result.current.profile).not.toBeNull();
    });
    await act(() => result.current.signOut());
    act(() => {
      result.current.signIn(session());
    });
    expect([result.current.loading, result.current.profile]).toEqual([true, null]);
    await waitFor(() => {
      expect(result.current.loading).toBe(false);
    });
    expect(result.current.profile).not.toBeNull();
  });

  it("starts without loading and clears nothing when signed out", () => {
    const harness = sessionHarness();
    const { result } = mount(harness);
    expect([result.current.session, result.current.loading, result.current.profile]).toEqual([null, false, null]);
    expect(harness.cacheCleared()).toBe(false);
    expect(harness.server.requests).toEqual([]);
  });

  it("refuses use outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useSession())).toThrow("useSession must be used inside <SessionProvider>");
  });
});

describe("signIn and automatic workspace entry", () => {
  const cases: [string, SessionUser, unknown, string | null][] = [
    [
      "a platform administrator with the home organisation enters it",
      user({ platformRole: "admin", spaces: spaces({ platform: true, workspaces: [workspace("o-2"), home] }) }),
      { mode: "workspace", orgId: "o-home" },
      "o-home",
    ],
    [
      "a platform administrator without it stays in the platform space",
      user({ platformRole: "admin", spaces: spaces({ platform: true, workspaces: [workspace("o-2")] }) }),
      { mode: "platform" },
      null,
    ],
    [
      "a user with one workspace and no personal space enters it",
      user({ spaces: spaces({ workspaces: [workspace("o-1")] }) }),
      { mode: "workspace", orgId: "o-1" },
      "o-1",
    ],
    [
      "a user with a personal space stays there despite one workspace",
      user({ spaces: spaces({ personal, workspaces: [workspace("o-1")] }) }),
      { mode: "personal" },
      null,
    ],
  ];

  it.each(cases)("%s", async (_, signedIn, space, enteredOrg) => {
    const harness = sessionHarness();
    const { result } = mount(harness);
    act(() => {
      result.current.signIn(session({ user: signedIn }));
    });
    expect(result.current.space).toEqual(space);
    await waitFor(() => {
      expect(result.current.loading).toBe(false);
    });

    const contextCalls = harness.server.to("/auth/context");
    if (enteredOrg === null) {
      expect(contextCalls).toEqual([]);
      expect(harness.cacheCleared()).toBe(false);
    } else {
      await waitFor(() => {
        expect(harness.store.get()?.accessToken).toBe(`access-${enteredOrg}`);
      });
      expect(contextCalls.map((call) => call.body)).toEqual([{ orgId: enteredOrg }]);
      expect(harness.store.get()?.user).toMatchObject({ role: "admin", org: { orgId: enteredOrg } });
      expect(harness.cacheCleared()).toBe(true);
    }
  });

  it.each([
    ["the platform space is stored", { mode: "platform" as const }, user({ spaces: spaces({ workspaces: [workspace("o-1")] }) })],
    ["another workspace is stored", { mode: "workspace" as const, orgId: "o-9" }, user({ spaces: spaces({ workspaces: [workspace("o-1")] }) })],
    [
      "the context already is the workspace",
      { mode: "workspace" as const, orgId: "o-1" },
      user({ org: org("o-1"), spaces: spaces({ workspaces: [workspace("o-1")] }) }),
    ],
  ])("does not enter the workspace automatically when %s", async (_, space, restored) => {
    const harness = sessionHarness({ session: session({ user: restored }), space });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(result.current.loading).toBe(false);
    });
    expect(harness.server.to("/auth/context")).toEqual([]);
    expect(result.current.space).toEqual(space);
  });

  it("stays in the stored workspace silently when entering it fails", async () => {
    const harness = sessionHarness({
      session: session({ user: user({ spaces: spaces({ workspaces: [workspace("o-1")] }) }) }),
      route: platformRoute({ "POST /auth/context": () => json(500, { message: "down" }) }),
    });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(harness.server.to("/auth/context")).toHaveLength(1);
    });
    expect(result.current.space).toEqual({ mode: "workspace", orgId: "o-1" });
    expect(harness.store.get()?.accessToken).toBe("access-1");
    expect(harness.toasts).toEqual([]);
  });
});

describe("signOut", () => {
  it.each([
    ["with its refresh token", session(), { refreshToken: "refresh-1" }],
    ["with an empty object without one", session({ refreshToken: "" }), {}],
  ])("ends the server session %s, clears session, space, profile and cache", async (_, current, body) => {
    const harness = sessionHarness({ session: current, space: { mode: "personal" } });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(result.current.profile).not.toBeNull();
    });
    await act(() => result.current.signOut());

    expect([result.current.session, result.current.space, result.current.profile]).toEqual([null, null, null]);
    expect(harness.cacheCleared()).toBe(true);
    const [call] = harness.server.to("/auth/sessions/current");
    expect(call?.method).toBe("DELETE");
    expect(call?.headers.authorization).toBe("Bearer access-1");
    expect(call?.body).toEqual(body);
  });

  it("also ends the stashed staff session when signing out in student view, and keeps no stash", async () => {
    const harness = sessionHarness({ session: session(), space: { mode: "workspace", orgId: "o-1" } });
    harness.store.enterLinkedStudent(session({ accessToken: "student-access", refreshToken: "student-refresh" }));
    const { result } = mount(harness);
    await act(() => result.current.signOut());

    expect(harness.store.hasStashedRealSession()).toBe(false);
    const ended = harness.server.to("/auth/sessions/current").map((call) => [call.headers.authorization, call.body]);
    expect(ended).toEqual([
      ["Bearer student-access", { refreshToken: "student-refresh" }],
      ["Bearer access-1", { refreshToken: "refresh-1" }],
    ]);
  });

  it("signs out locally when the server call fails", async () => {
    const harness = sessionHarness({
      session: session(),
      route: platformRoute({
        "DELETE /auth/sessions/current": () => {
          throw new TypeError("offline");
        },
      }),
    });
    const { result } = mount(harness);
    await act(() => result.current.signOut());
    expect(result.current.session).toBeNull();
  });

  it("clears the cache when a failed renewal ends the session", async () => {
    const harness = sessionHarness({
      session: session(),
      route: platformRoute({
        "GET /me": () => json(401, { message: "Invalid or expired token" }),
        "POST /auth/sessions/refresh": () => json(401, {}),
      }),
    });
    const { result } = mount(harness);
    await waitFor(() => {
      expect(result.current.session).toBeNull();
    });
    expect(harness.cacheCleared()).toBe(true);
    expect(result.current.loading).toBe(false);
  });
});

describe("switchSpace", () => {
  const staff = user({
    org: org("o-1", { role: "teacher" }),
    spaces: spaces({ personal, workspaces: [workspace("o-1"), workspace("o-2")] }),
  });

  async function mountedStaff(route = platformRoute()) {
    const harness = sessionHarness({ session: session({ user: staff }), space: { mode: "workspace", orgId: "o-1" }, route });
    const view = mount(harness);
    await waitFor(() => {
      expect(view.result.current.loading).toBe(false);
    });
    harness.server.requests.length = 0;
    return { harness, ...view };
  }

  it("enters another workspace, clears the cache and goes home", async () => {
    const { harness, result } = await mountedStaff();
    await act(() => result.current.switchSpace({ mode: "workspace", orgId: "o-2" }));

    expect(harness.server.to("/auth/context").map((call) => call.body)).toEqual([{ orgId: "o-2" }]);
    expect(result.current.space).toEqual({ mode: "workspace", orgId: "o-2" });
    expect(harness.store.get()?.accessToken).toBe("access-o-2");
    expect(harness.cacheCleared()).toBe(true);
    expect(harness.navigate).toHaveBeenCalledWith("/", { replace: false });
  });

  it("moves to the personal space with a renewed token", async () => {
    const { harness, result } = await mountedStaff();
    await act(() => result.current.switchSpace({ mode: "personal" }));
    expect(harness.server.to("/auth/sessions/refresh")).toHaveLength(1);
    expect(harness.server.to("/auth/context")).toEqual([]);
    expect(result.current.space).toEqual({ mode: "personal" });
    expect(harness.navigate).toHaveBeenCalledWith("/", { replace: false });
  });

  it("does nothing for the current space or while a switch runs", async () => {
    let answer: (response: Response) => void = () => undefined;
    const { harness, result } = await mountedStaff(
      platformRoute({
        "POST /auth/context": () =>
          new Promise<Response>((resolve) => {
            answer = resolve;
          }),
      }),
    );
    await act(() => result.current.switchSpace({ mode: "workspace", orgId: "o-1" }));
    expect(harness.server.requests).toEqual([]);

    let first: Promise<void> = Promise.resolve();
    act(() => {
      first = result.current.switchSpace({ mode: "workspace", orgId: "o-2" });
    });
    expect(result.current.switching).toBe(true);
    await act(() => result.current.switchSpace({ mode: "personal" }));
    answer(json(200, { data: contextFor("o-2") }));
    await act(() => first);

    const switchCalls = harness.server.requests.filter((request) => request.path !== "/me");
    expect(switchCalls.map((request) => request.path)).toEqual(["/auth/context"]);
    expect(result.current.switching).toBe(false);
  });

  it.each([
    ["the translated server message", json(404, { message: "Schedule not found" }), "Không tìm thấy ca thi."],
    ["the fallback text for a transport failure", undefined, "Không thể kết nối tới máy chủ. Vui lòng thử lại."],
    ["the fallback text for an answer without context", json(200, { data: {} }), "Không chuyển được không gian."],
  ])("shows %s when the switch fails and keeps the new space", async (_, answer, text) => {
    const { harness, result } = await mountedStaff(
      platformRoute({
        "POST /auth/context": () => {
          if (!answer) throw new TypeError("offline");
          return answer;
        },
      }),
    );
    await act(() => result.current.switchSpace({ mode: "workspace", orgId: "o-2" }));
    expect(harness.toasts).toEqual([{ kind: "error", message: text }]);
    expect(result.current.space).toEqual({ mode: "workspace", orgId: "o-2" });
    expect(harness.navigate).not.toHaveBeenCalled();
    expect(harness.cacheCleared()).toBe(false);
  });
});
