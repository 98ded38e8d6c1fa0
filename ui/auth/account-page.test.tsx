import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it, onTestFinished } from "vitest";
import { installApiClient } from "../core/api";
import { json } from "../core/api/testing/fake-fetch";
import { org, profile, session, spaces, user, workspace } from "../core/session/testing/fixtures";
import { platformRoute, sessionHarness, type Routes } from "../core/session/testing/harness";
import { AccountPage } from "./account-page";
import { failure, ok, renderAuthPage } from "./testing/auth-harness";

// Two workspaces, so that no automatic workspace entry changes the context under the test.
const teacher = session({
  user: user({
    id: "t-1",
    org: org("o-1", { role: "teacher" }),
    spaces: spaces({ workspaces: [workspace("o-1", { active: true }), workspace("o-2")] }),
  }),
});
const TEACHER_PROFILE = "/users/t-1/profile?type=teacher";

function openAccount(routes: Routes, who = teacher) {
  return renderAuthPage(<AccountPage />, { path: "/account", session: who, server: routes });
}

describe("tabs", () => {
  it("opens the personal data for a tab the role lacks, and rewrites ?tab= in place when another is chosen", async () => {
    const pointer = userEvent.setup();
    const student = session({ user: user({ org: org("o-1", { role: "student" }) }) });
    const harness = sessionHarness({ session: student, space: { mode: "personal" }, route: platformRoute() });
    onTestFinished(installApiClient(harness.api));
    const router = createMemoryRouter([{ path: "/account", element: <AccountPage /> }], { initialEntries: ["/account?tab=teacher"] });
    render(
      <harness.Wrapper>
        <RouterProvider router={router} />
      </harness.Wrapper>,
    );
    expect((await screen.findByRole("tab", { selected: true })).textContent).toBe("Thông tin cá nhân");
    expect(screen.getByRole("tab", { name: "Hồ sơ học viên" })).toBeTruthy();

    await pointer.click(screen.getByRole("tab", { name: "Phiên đăng nhập" }));
    expect([router.state.location.search, router.state.historyAction]).toEqual(["?tab=sessions", "REPLACE"]);
    await pointer.click(screen.getByRole("tab", { name: "Thông tin cá nhân" }));
    expect(router.state.location.search).toBe("");
  });
});

describe("personal data", () => {
  it("sends the trimmed values, reloads the profile and confirms", async () => {
    const pointer = userEvent.setup();
    const view = openAccount({ "PATCH /me": () => ok(), "GET /me": () => json(200, { data: profile({ phone: "0912" }) }) });
    const name = await screen.findByLabelText("Họ và tên");
    await waitFor(() => {
      expect((name as HTMLInputElement).value).toBe("Nguyễn Văn An");
    });
    await pointer.clear(name);
    await pointer.type(name, "  Nguyễn An  ");
    await pointer.clear(screen.getByLabelText("Số điện thoại"));
    await pointer.click(screen.getByRole("button", { name: "Lưu thay đổi" }));

    await waitFor(() => {
      expect(view.toasts).toContainEqual({ kind: "success", message: "Đã cập nhật thông tin cá nhân." });
    });
    expect(view.requests("/me").filter((r) => r.method === "PATCH").map((r) => r.body)).toEqual([{ fullName: "Nguyễn An", phone: "" }]);
    expect(view.requests("/me").filter((r) => r.method === "GET").length).toBeGreaterThanOrEqual(2);
  });

  it("shows a refused save above the form and as a toast, keeping the entered values", async () => {
    const pointer = userEvent.setup();
    const view = openAccount({ "PATCH /me": () => failure(422, "fullName: String must contain at most 255 character(s)") });
    const name = await screen.findByLabelText("Họ và tên");
    await waitFor(() => {
      expect((name as HTMLInputElement).value).toBe("Nguyễn Văn An");
    });
    await pointer.type(name, " B");
    await pointer.click(screen.getByRole("button", { name: "Lưu thay đổi" }));
    const message = "fullName: String must contain at most 255 character(s)";
    expect((await screen.findByRole("alert")).textContent).toBe(message);
    expect(view.toasts).toContainEqual({ kind: "error", message });
    expect((name as HTMLInputElement).value).toBe("Nguyễn Văn An B");
  });
});

describe("password change", () => {
  it("a wrong current password (401 after one renewal) shows its message and keeps the user signed in", async () => {
    const pointer = userEvent.setup();
    const view = renderAuthPage(<AccountPage />, {
      path: "/account",
      session: teacher,
      server: { "POST /auth/me/password": () => failure(401, "Current password is incorrect") },
    });
    await pointer.click(await screen.findByRole("tab", { name: "Bảo mật" }));
    await pointer.type(screen.getByLabelText("Mật khẩu hiện tại"), "wrong-pass");
    await pointer.type(screen.getByLabelText("Mật khẩu mới"), "Brand-new-1");
    await pointer.type(screen.getByLabelText("Xác nhận mật khẩu mới"), "Brand-new-1");
    await pointer.click(screen.getByRole("button", { name: "Đổi mật khẩu và đăng xuất" }));

    expect((await screen.findByRole("alert")).textContent).toBe("Mật khẩu hiện tại không đúng.");
    expect(view.toasts).toContainEqual({ kind: "error", message: "Mật khẩu hiện tại không đúng." });
    expect(view.requests("/auth/me/password")).toHaveLength(2);
    expect(view.requests("/auth/sessions/refresh")).toHaveLength(1);
    expect(view.store.get()?.user.id).toBe("t-1");
  });
});

describe("teacher profile", () => {
  it("takes a 404 as no profile yet: an empty form, no error, no retry; empty years are not sent", async () => {
    const pointer = userEvent.setup();
    const view = openAccount({
      [`GET ${TEACHER_PROFILE}`]: () => failure(404, "Profile not found"),
      "PATCH /me/teacher-profile": () => ok(),
    });
    await pointer.click(await screen.findByRole("tab", { name: "Hồ sơ giảng viên" }));
    const workplace = await screen.findByLabelText("Nơi công tác");
    expect(screen.queryByRole("alert")).toBeNull();
    await pointer.type(workplace, "  Bách khoa ");
    await pointer.click(screen.getByRole("button", { name: "Lưu thay đổi" }));

    await waitFor(() => {
      expect(view.toasts).toContainEqual({ kind: "success", message: "Đã cập nhật hồ sơ giảng viên." });
    });
    expect(view.requests("/me/teacher-profile")[0]?.body).toStrictEqual({ workplace: "Bách khoa", specialization: null, bio: null });
    // Loaded once, and once more after the save: a 404 is never retried.
    expect(view.requests(TEACHER_PROFILE)).toHaveLength(2);
  });

  it("shows any other load failure above a usable, empty form", async () => {
    const pointer = userEvent.setup();
    openAccount({ [`GET ${TEACHER_PROFILE}`]: () => json(500, {}) });
    await pointer.click(await screen.findByRole("tab", { name: "Hồ sơ giảng viên" }));
    // One retry first, as for every query.
    expect((await screen.findByRole("alert", {}, { timeout: 5000 })).textContent).toBe("Yêu cầu thất bại (500)");
    expect(screen.getByLabelText<HTMLInputElement>("Nơi công tác").value).toBe("");
  });
});
