import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, onTestFinished, vi } from "vitest";
import { installApiClient } from "../core/api";
import { json } from "../core/api/testing/fake-fetch";
import { org, session, spaces, user } from "../core/session/testing/fixtures";
import { platformRoute, sessionHarness, type Routes } from "../core/session/testing/harness";
import { AuthServicesProvider } from "./auth-services";
import { DEVICE, rememberedLoginsInMemory } from "./testing/auth-harness";
import { ALREADY_VIEWING_TEXT, ENTER_FAILED_TEXT, useViewAsStudent } from "./use-view-as-student";

const staff = session({ user: user({ id: "t-1", org: org("o-1", { role: "teacher" }) }) });
const studentAnswer = {
  accessToken: "student-access",
  refreshToken: "student-refresh",
  user: user({
    id: "s-1",
    role: "teacher",
    org: org("o-1", { role: "student" }),
    spaces: spaces({ personal: { active: true, orgId: "o-1", orgName: "Org o-1", orgSlug: "o-1" } }),
  }),
};

function mount(routes: Routes) {
  const harness = sessionHarness({ session: staff, space: { mode: "workspace", orgId: "o-1" }, route: platformRoute(routes) });
  onTestFinished(installApiClient(harness.api));
  const services = { deviceInfo: vi.fn(() => Promise.resolve(DEVICE)), rememberedLogins: rememberedLoginsInMemory().logins };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <harness.Wrapper>
      <AuthServicesProvider services={services}>{children}</AuthServicesProvider>
    </harness.Wrapper>
  );
  const { result } = renderHook(() => useViewAsStudent(), { wrapper });
  const enter = async () => {
    await act(async () => {
      result.current();
      await Promise.resolve();
    });
  };
  return { harness, enter };
}

describe("useViewAsStudent", () => {
  it("creates a missing linked student, switches once more, stashes the staff session and goes home", async () => {
    let switches = 0;
    const { harness, enter } = mount({
      "POST /auth/linked-student/switch": () =>
        ++switches === 1 ? json(404, { message: "No linked student account yet" }) : json(200, { data: studentAnswer }),
      "POST /me/linked-student": () => json(200, { data: { id: "s-1" } }),
    });
    await enter();
    await waitFor(() => {
      expect(harness.store.get()?.accessToken).toBe("student-access");
    });
    expect(harness.server.requests.filter((r) => r.method === "POST" && r.path !== "/auth/context").map((r) => r.path)).toEqual([
      "/auth/linked-student/switch",
      "/me/linked-student",
      "/auth/linked-student/switch",
    ]);
    expect(harness.server.to("/auth/linked-student/switch")[0]?.body).toEqual(DEVICE);
    expect([harness.store.get()?.user.role, harness.store.getSpace(), harness.store.stashedRealSession()?.accessToken]).toEqual([
      "student",
      { mode: "personal" },
      "access-1",
    ]);
    expect(harness.cacheCleared()).toBe(true);
    expect(harness.navigate).toHaveBeenCalledWith("/", { replace: false });
  });

  it("enters once for a double click, keeping the staff session in the stash", async () => {
    let release: (value: undefined) => void = () => undefined;
    const held = new Promise<undefined>((resolve) => {
      release = resolve;
    });
    const { harness, enter } = mount({
      "POST /auth/linked-student/switch": async () => {
        await held;
        return json(200, { data: studentAnswer });
      },
    });
    await enter();
    await enter();
    release(undefined);
    await waitFor(() => {
      expect(harness.store.hasStashedRealSession()).toBe(true);
    });
    expect(harness.server.to("/auth/linked-student/switch")).toHaveLength(1);
    expect(harness.store.stashedRealSession()?.accessToken).toBe("access-1");
  });

  it("refuses with a visible message while a staff session is already stashed", async () => {
    const { harness, enter } = mount({ "POST /auth/linked-student/switch": () => json(200, { data: studentAnswer }) });
    harness.store.enterLinkedStudent(session({ accessToken: "earlier-student" }));
    await enter();
    expect(harness.toasts).toContainEqual({ kind: "error", message: ALREADY_VIEWING_TEXT });
    expect(harness.server.to("/auth/linked-student/switch")).toHaveLength(0);
    expect(harness.store.stashedRealSession()?.accessToken).toBe("access-1");
  });

  it("shows the fallback error toast when the switch gives no session, and stays the staff member", async () => {
    const { harness, enter } = mount({ "POST /auth/linked-student/switch": () => json(200, { data: { accessToken: "half" } }) });
    await enter();
    await waitFor(() => {
      expect(harness.toasts).toEqual([{ kind: "error", message: ENTER_FAILED_TEXT }]);
    });
    expect([harness.store.get()?.accessToken, harness.store.hasStashedRealSession()]).toEqual(["access-1", false]);
  });
});
