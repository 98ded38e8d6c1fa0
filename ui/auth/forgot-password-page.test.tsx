import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { FakeRoute } from "../core/api/testing/fake-fetch";
import { ForgotPasswordPage } from "./forgot-password-page";
import { failure, landedAt, ok, renderAuthPage } from "./testing/auth-harness";

const EMAIL = "an@example.vn";

function open(server: Record<string, FakeRoute> = {}) {
  const page = renderAuthPage(<ForgotPasswordPage />, {
    path: "/forgot-password",
    server: {
      "POST /auth/password/forgot": () => ok(),
      "POST /auth/password/reset/verify": () => ok({ resetToken: "reset-1" }),
      "POST /auth/password/reset": () => ok(),
      ...server,
    },
  });
  const user = userEvent.setup();
  return {
    ...page,
    user,
    async requestCode(email = EMAIL) {
      await user.type(screen.getByLabelText("Email"), email);
      await user.click(screen.getByRole("button", { name: "Gửi mã đặt lại" }));
      await screen.findByRole("heading", { name: "Nhập mã đặt lại" });
    },
    async proveCode(code = "424242") {
      await user.keyboard(code);
      await screen.findByRole("heading", { name: "Mật khẩu mới" });
    },
    async choosePassword(password = "mat-khau-moi-1", confirmation = password) {
      await user.type(screen.getByLabelText("Mật khẩu mới"), password);
      await user.type(screen.getByLabelText("Xác nhận mật khẩu"), confirmation);
      await user.click(screen.getByRole("button", { name: "Đặt lại mật khẩu" }));
    },
  };
}

describe("password recovery", () => {
  it("goes from the e-mail through the code to the new password, then to sign-in", async () => {
    const page = open();
    await page.requestCode();
    expect(screen.getByText(EMAIL).tagName).toBe("STRONG");
    await page.proveCode();
    await page.choosePassword();
    await waitFor(() => {
      expect(landedAt(page.container)?.path).toBe("/login");
    });
    expect(page.requests("/auth/password/forgot").map((r) => r.body)).toEqual([{ email: EMAIL }]);
    expect(page.requests("/auth/password/reset/verify").map((r) => r.body)).toEqual([{ email: EMAIL, otp: "424242" }]);
    expect(page.requests("/auth/password/reset").map((r) => r.body)).toEqual([
      { email: EMAIL, resetToken: "reset-1", newPassword: "mat-khau-moi-1" },
    ]);
    expect(page.server.requests.every((r) => r.headers.authorization === undefined)).toBe(true);
    expect(page.toasts).toEqual([{ kind: "success", message: "Đặt lại mật khẩu thành công. Vui lòng đăng nhập." }]);
  });

  it.each([
    ["a server error, as it comes", () => failure(500, "Mail queue unavailable"), "Mail queue unavailable"],
    ["no connection", () => Promise.reject(new TypeError("Failed to fetch")), "Không thể kết nối tới máy chủ. Vui lòng thử lại."],
  ])("stays on the e-mail step after %s", async (_case, answer: FakeRoute, text) => {
    const page = open({ "POST /auth/password/forgot": answer });
    await page.user.type(screen.getByLabelText("Email"), EMAIL);
    await page.user.click(screen.getByRole("button", { name: "Gửi mã đặt lại" }));
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect(screen.getByRole("heading", { name: "Quên mật khẩu" })).toBeTruthy();
  });

  it("empties the code and shows the text of a wrong code (422)", async () => {
    const page = open({ "POST /auth/password/reset/verify": () => failure(422, "Invalid or expired verification code") });
    await page.requestCode();
    await page.user.keyboard("111111");
    expect((await screen.findByRole("alert")).textContent).toBe("Mã xác thực không đúng hoặc đã hết hạn.");
    expect(screen.getAllByRole<HTMLInputElement>("textbox").map((slot) => slot.value).join("")).toBe("");
  });

  it("goes back to the e-mail step, keeping the e-mail, with another e-mail's button", async () => {
    const page = open();
    await page.requestCode();
    await page.user.click(screen.getByRole("button", { name: "Dùng email khác" }));
    expect(screen.getByLabelText<HTMLInputElement>("Email").value).toBe(EMAIL);
  });

  it("repeats the code request with the resend button", async () => {
    const page = open();
    await page.requestCode();
    await page.user.click(screen.getByRole("button", { name: "Gửi lại mã" }));
    await waitFor(() => {
      expect(page.requests("/auth/password/forgot")).toHaveLength(2);
    });
  });

  it("starts again from the e-mail with an error toast when the reset token has expired (422)", async () => {
    const page = open({ "POST /auth/password/reset": () => failure(422, "Reset token is invalid or has expired") });
    await page.requestCode();
    await page.proveCode();
    await page.choosePassword();
    expect(await screen.findByRole("heading", { name: "Quên mật khẩu" })).toBeTruthy();
    expect(page.toasts).toEqual([{ kind: "error", message: "Phiên đặt lại đã hết hạn. Vui lòng thử lại." }]);
    expect(landedAt(page.container)).toBeNull();
  });

  it("checks the new password and its confirmation before sending", async () => {
    const page = open();
    await page.requestCode();
    await page.proveCode();
    await page.choosePassword("ngan", "khac");
    expect(await screen.findByText("Mật khẩu phải có ít nhất 8 ký tự")).toBeTruthy();
    expect(screen.getByText("Mật khẩu xác nhận không khớp")).toBeTruthy();
    expect(page.requests("/auth/password/reset")).toEqual([]);
  });
});
