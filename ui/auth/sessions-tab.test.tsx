import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { json } from "../core/api/testing/fake-fetch";
import type { DeviceSession } from "../core/contract";
import { SessionsTab } from "./sessions-tab";
import { landedAt, ok, renderAuthPage } from "./testing/auth-harness";
import { session } from "../core/session/testing/fixtures";

const LAPTOP: DeviceSession = {
  id: "ds-1",
  deviceName: "Máy xách tay",
  location: "Hà Nội, Việt Nam",
  ipAddress: "203.0.113.9",
  createdAt: "2026-10-07T07:05:00Z",
  lastActiveAt: "2026-10-07T08:00:00Z",
  expiresAt: "2099-01-01T00:00:00Z",
  isCurrent: true,
};
const OLD: DeviceSession = { ...LAPTOP, id: "ds-2", deviceName: null, location: null, createdAt: null, isCurrent: false, expiresAt: "2026-01-01T00:00:00Z" };

function openSessions(routes: Parameters<typeof renderAuthPage>[1]["server"]) {
  return renderAuthPage(<SessionsTab />, { path: "/account", session: session(), server: routes });
}

describe("SessionsTab", () => {
  it("lists each session with its state, times and fallbacks, counting the valid ones", async () => {
    openSessions({ "GET /auth/sessions": () => ok([LAPTOP, OLD]) });
    const laptop = (await screen.findByText("Máy xách tay")).closest("tr");
    expect(laptop && within(laptop).getByText("14:05 ngày 07/10/2026")).toBeTruthy();
    const old = screen.getByText("Không xác định").closest("tr");
    expect(old && [...old.querySelectorAll("td")].map((cell) => cell.textContent)).toEqual([
      "Không xác định",
      "—",
      "—",
      "15:00 ngày 07/10/2026",
      "Đã hết hạn",
      "",
    ]);
    expect(screen.getByText("1 phiên đang hoạt động.")).toBeTruthy();
  });

  it("revokes a session after confirmation, confirms and loads the list again", async () => {
    const pointer = userEvent.setup();
    let revoked = false;
    const view = openSessions({
      "GET /auth/sessions": () => ok([{ ...LAPTOP, isCurrent: !revoked }]),
      "DELETE /auth/sessions/ds-1": () => {
        revoked = true;
        return ok();
      },
    });
    await pointer.click(await screen.findByRole("button", { name: "Thu hồi" }));
    await pointer.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Thu hồi" }));
    expect(await screen.findByText("Không có phiên nào đang hoạt động.")).toBeTruthy();
    expect(view.toasts).toContainEqual({ kind: "success", message: "Đã thu hồi phiên đăng nhập." });
    expect(view.requests("/auth/sessions").filter((r) => r.method === "GET")).toHaveLength(2);
  });

  it("signs out everywhere: ends the local session with the long toast and goes to /login", async () => {
    const pointer = userEvent.setup();
    const view = openSessions({ "GET /auth/sessions": () => ok([LAPTOP]), "DELETE /auth/sessions": () => ok() });
    await pointer.click(await screen.findByRole("button", { name: "Đăng xuất mọi thiết bị" }));
    await pointer.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Đăng xuất mọi thiết bị" }));
    await waitFor(() => {
      expect(landedAt(view.container)?.path).toBe("/login");
    });
    expect(view.store.get()).toBeNull();
    expect(view.toasts).toContainEqual({
      kind: "success",
      message: "Đã đăng xuất khỏi tất cả thiết bị. Vui lòng đăng nhập lại.",
      options: { duration: 8000 },
    });
  });

  it("keeps the user signed in when signing out everywhere fails, and closes the question", async () => {
    const pointer = userEvent.setup();
    const view = openSessions({ "GET /auth/sessions": () => ok([LAPTOP]), "DELETE /auth/sessions": () => json(500, {}) });
    await pointer.click(await screen.findByRole("button", { name: "Đăng xuất mọi thiết bị" }));
    await pointer.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Đăng xuất mọi thiết bị" }));
    await waitFor(() => {
      expect(screen.queryByRole("alertdialog")).toBeNull();
    });
    expect(view.toasts.map((t) => t.kind)).toEqual(["error"]);
    expect(view.store.get()).not.toBeNull();
  });

  it("disables signing out everywhere without a valid session", async () => {
    openSessions({ "GET /auth/sessions": () => ok([OLD]) });
    expect(await screen.findByText("Không có phiên nào đang hoạt động.")).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Đăng xuất mọi thiết bị" }).disabled).toBe(true);
  });
});
