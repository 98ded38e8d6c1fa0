import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { json } from "../core/api/testing/fake-fetch";
import { profile, session } from "../core/session/testing/fixtures";
import { PendingApprovalPage } from "./pending-approval-page";
import { landedAt, renderAuthPage } from "./testing/auth-harness";

describe("approval waiting page", () => {
  it("without a session names the handed-over e-mail and offers to sign in again", () => {
    renderAuthPage(<PendingApprovalPage />, { path: "/pending-approval", state: { email: "cho@example.vn" } });
    expect(screen.getByRole("heading", { name: "Chưa thể đăng nhập" })).toBeTruthy();
    expect(screen.getByText("cho@example.vn").closest("p")?.textContent).toBe(
      "Bạn sẽ nhận được email khi tài khoản cho@example.vn được duyệt. Thời gian xử lý thường trong vòng một ngày làm việc.",
    );
    expect(screen.getByRole("link", { name: "Thử đăng nhập lại" }).getAttribute("href")).toBe("/login");
    expect(screen.queryByRole("button", { name: "Kiểm tra lại" })).toBeNull();
  });

  it("reads well without an e-mail", () => {
    renderAuthPage(<PendingApprovalPage />, { path: "/pending-approval" });
    expect(screen.getByText(/Bạn sẽ nhận được email/).textContent).toBe(
      "Bạn sẽ nhận được email khi tài khoản được duyệt. Thời gian xử lý thường trong vòng một ngày làm việc.",
    );
  });

  it.each([
    ["registered", null, [{ kind: "info", message: "Tài khoản vẫn đang chờ duyệt." }]],
    ["approved", "/", [{ kind: "success", message: "Tài khoản đã được duyệt." }]],
    ["active", "/", [{ kind: "success", message: "Tài khoản đã được duyệt." }]],
  ] as const)("with a session checks the profile again: %s", async (status, destination, toasts) => {
    let loads = 0;
    const page = renderAuthPage(<PendingApprovalPage />, {
      path: "/pending-approval",
      session: session(),
      // The first load finds the account waiting; the check finds `status`.
      server: { "GET /me": () => json(200, { data: profile({ status: loads++ === 0 ? "registered" : status }) }) },
    });
    await waitFor(() => {
      expect(loads).toBe(1);
    });
    await userEvent.setup().click(screen.getByRole("button", { name: "Kiểm tra lại" }));
    await waitFor(() => {
      expect(page.toasts).toEqual(toasts);
    });
    expect(landedAt(page.container)?.path ?? null).toBe(destination);
  });
});
