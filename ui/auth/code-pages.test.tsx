import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { FakeRoute } from "../core/api/testing/fake-fetch";
import { DEVICE, failure, landedAt, ok, renderAuthPage } from "./testing/auth-harness";
import { VerifyEmailPage } from "./verify-email-page";
import { VerifyLoginPage } from "./verify-login-page";

const EMAIL = "an@example.vn";
const SESSION = {
  accessToken: "access-new",
  refreshToken: "refresh-new",
  user: { id: "u-9", email: EMAIL, role: "admin", platformRole: "user", org: null },
};

const slotValues = () => screen.getAllByRole<HTMLInputElement>("textbox").map((slot) => slot.value).join("");

describe("sign-in code page", () => {
  function open(server: Record<string, FakeRoute> = {}, state: unknown = { email: EMAIL }) {
    return { ...renderAuthPage(<VerifyLoginPage />, { path: "/verify-login", state, server }), user: userEvent.setup() };
  }

  it("goes to the sign-in page when opened without an e-mail", () => {
    const page = open({}, null);
    expect(landedAt(page.container)?.path).toBe("/login");
  });

  it("names the e-mail and sends nothing with fewer than six digits", async () => {
    const page = open();
    expect(screen.getByText(EMAIL).tagName).toBe("STRONG");
    await page.user.keyboard("12345{Enter}");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Xác thực" }).disabled).toBe(true);
    expect(page.requests("/auth/sessions/verify-otp")).toEqual([]);
  });

  it("signs in as soon as the sixth digit is typed and goes home", async () => {
    const page = open({ "POST /auth/sessions/verify-otp": () => ok(SESSION) });
    await page.user.keyboard("246810");
    await waitFor(() => {
      expect(landedAt(page.container)?.path).toBe("/");
    });
    const [request] = page.requests("/auth/sessions/verify-otp");
    expect(request?.body).toEqual({ email: EMAIL, otp: "246810", ...DEVICE });
    expect(request?.headers.authorization).toBeUndefined();
    // Stored with the role derived on the client, whatever the server sent.
    expect(page.store.get()).toMatchObject({ accessToken: "access-new", user: { id: "u-9", role: "student" } });
  });

  it.each([
    ["a wrong code (422)", () => failure(422, "Invalid or expired verification code"), "Mã xác thực không đúng hoặc đã hết hạn."],
    ["another server error", () => failure(500, "Internal server error"), "Mã xác thực không đúng hoặc đã hết hạn."],
    ["a 401", () => failure(401, "Your account has been suspended"), "Tài khoản của bạn đã bị tạm khoá."],
    ["an answer without a session", () => ok({ accessToken: "only" }), "Xác thực thất bại."],
  ])("empties the slots and shows its text for %s", async (_case, answer: FakeRoute, text) => {
    const page = open({ "POST /auth/sessions/verify-otp": answer });
    await page.user.keyboard("111111");
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect(slotValues()).toBe("");
    expect(document.activeElement).toBe(screen.getAllByRole("textbox")[0]);
    expect(page.store.get()).toBeNull();
    expect(landedAt(page.container)).toBeNull();
  });

  it("goes to the approval screen, replacing the entry, when the account is not yet approved", async () => {
    const page = open({ "POST /auth/sessions/verify-otp": () => failure(401, "Your account is not yet approved") });
    await page.user.keyboard("111111");
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual({ path: "/pending-approval", state: { email: EMAIL } });
    });
  });

  it("asks for a new sign-in code for the e-mail", async () => {
    const page = open({ "POST /auth/sessions/resend-otp": () => ok() });
    await page.user.click(screen.getByRole("button", { name: "Gửi lại mã" }));
    await waitFor(() => {
      expect(page.requests("/auth/sessions/resend-otp").map((r) => r.body)).toEqual([{ email: EMAIL }]);
    });
    expect(page.toasts).toEqual([{ kind: "success", message: "Đã gửi lại mã xác thực. Vui lòng kiểm tra hộp thư." }]);
  });
});

describe("e-mail verification page", () => {
  function open(server: Record<string, FakeRoute> = {}, state: unknown = { email: EMAIL }) {
    return { ...renderAuthPage(<VerifyEmailPage />, { path: "/verify-email", state, server }), user: userEvent.setup() };
  }

  it("goes to registration when opened without an e-mail", () => {
    expect(landedAt(open({}, {}).container)?.path).toBe("/register");
  });

  it.each([
    ["registered", { path: "/pending-approval", state: { email: EMAIL } }, []],
    [
      "approved",
      { path: "/login", state: null },
      [{ kind: "success", message: "Email đã xác thực. Tài khoản của bạn được duyệt tự động." }],
    ],
    [
      "active",
      { path: "/login", state: null },
      [{ kind: "success", message: "Email đã xác thực. Tài khoản của bạn được duyệt tự động." }],
    ],
  ])("follows the answered status %s", async (status, destination, toasts) => {
    const page = open({ "POST /auth/users/verify-email": () => ok({ status }) });
    await page.user.keyboard("135790");
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual(destination);
    });
    expect(page.requests("/auth/users/verify-email").map((r) => r.body)).toEqual([{ email: EMAIL, otp: "135790" }]);
    expect(page.toasts).toEqual(toasts);
  });

  it.each([
    ["a wrong code (422)", 422, "Invalid or expired verification code", "Mã xác thực không đúng hoặc đã hết hạn."],
    ["another server error, as it comes", 500, "Mail queue unavailable", "Mail queue unavailable"],
  ])("empties the slots and shows %s", async (_case, status, message, text) => {
    const page = open({ "POST /auth/users/verify-email": () => failure(status, message) });
    await page.user.keyboard("135790");
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect(slotValues()).toBe("");
  });

  it("asks for a new verification code, and after a 429 still waits a minute", async () => {
    const page = open({ "POST /auth/users/resend-verification": () => failure(429, "Too many requests, please wait a minute") });
    await page.user.click(screen.getByRole("button", { name: "Gửi lại mã" }));
    expect(await screen.findByRole("button", { name: "Gửi lại mã sau 60s" })).toBeTruthy();
    expect(page.requests("/auth/users/resend-verification").map((r) => r.body)).toEqual([{ email: EMAIL }]);
    expect(page.toasts).toEqual([{ kind: "error", message: "Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút." }]);
  });
});
