import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { FakeRoute } from "../core/api/testing/fake-fetch";
import { SignInPage } from "./sign-in-page";
import { DEVICE, failure, landedAt, ok, rememberedLoginsInMemory, renderAuthPage } from "./testing/auth-harness";

function open(server: Record<string, FakeRoute> = {}, remembered = rememberedLoginsInMemory()) {
  const page = renderAuthPage(<SignInPage />, { path: "/login", server, rememberedLogins: remembered.logins });
  return {
    ...page,
    remembered,
    user: userEvent.setup(),
    email: () => screen.getByLabelText<HTMLInputElement>("Email"),
    password: () => screen.getByLabelText<HTMLInputElement>("Mật khẩu"),
    keep: () => screen.getByLabelText<HTMLInputElement>("Ghi nhớ mật khẩu trên thiết bị này"),
  };
}

describe("remembered sign-ins", () => {
  it("starts with the most recent e-mail and its remembered password, the check box checked", async () => {
    const page = open({}, rememberedLoginsInMemory([{ email: "an@example.vn", password: "mat-khau-an" }, { email: "binh@example.vn" }]));
    expect(page.email().value).toBe("an@example.vn");
    await waitFor(() => {
      expect(page.password().value).toBe("mat-khau-an");
    });
    expect(page.keep().checked).toBe(true);
  });

  it("starts with an empty password and the check box clear when no password was remembered", async () => {
    const page = open({}, rememberedLoginsInMemory([{ email: "binh@example.vn" }]));
    expect(page.email().value).toBe("binh@example.vn");
    await Promise.resolve();
    expect(page.password().value).toBe("");
    expect(page.keep().checked).toBe(false);
  });

  it("suggests the remembered e-mails that contain the typed text, and picking one fills its password", async () => {
    const page = open(
      {},
      rememberedLoginsInMemory([
        { email: "binh@example.vn" },
        { email: "An.Nguyen@Truong.edu.vn", password: "mat-khau-an" },
        { email: "chi@example.vn" },
      ]),
    );
    await page.user.clear(page.email());
    await page.user.type(page.email(), "an.n");
    const list = screen.getByRole("list", { name: "Email đã dùng" });
    expect(within(list).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["An.Nguyen@Truong.edu.vn"]);

    await page.user.click(within(list).getByRole("button", { name: "An.Nguyen@Truong.edu.vn" }));
    expect(page.email().value).toBe("An.Nguyen@Truong.edu.vn");
    await waitFor(() => {
      expect(page.password().value).toBe("mat-khau-an");
    });
    expect(page.keep().checked).toBe(true);
    expect(screen.queryByRole("list", { name: "Email đã dùng" })).toBeNull();
  });

  it("does not suggest the e-mail that is already typed", async () => {
    const page = open({}, rememberedLoginsInMemory([{ email: "binh@example.vn" }, { email: "binh@example.vn.com" }]));
    await page.user.clear(page.email());
    await page.user.type(page.email(), "BINH@example.vn");
    const list = screen.getByRole("list", { name: "Email đã dùng" });
    expect(within(list).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["binh@example.vn.com"]);
  });

  it("forgets a suggestion with its remove button", async () => {
    const page = open({}, rememberedLoginsInMemory([{ email: "an@example.vn", password: "x" }, { email: "binh@example.vn" }]));
    await page.user.clear(page.email());
    await page.user.type(page.email(), "example");
    await page.user.click(screen.getByRole("button", { name: "Xoá an@example.vn khỏi gợi ý" }));
    await waitFor(() => {
      expect(page.remembered.logins.list().map((entry) => entry.email)).toEqual(["binh@example.vn"]);
    });
    expect(page.remembered.credentials.secrets.has("an@example.vn")).toBe(false);
    const list = screen.getByRole("list", { name: "Email đã dùng" });
    expect(within(list).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["binh@example.vn"]);
  });
});

describe("password step", () => {
  async function signIn(page: ReturnType<typeof open>, email = "an@example.vn", password = "mat-khau-an") {
    await page.user.clear(page.email());
    await page.user.type(page.email(), email);
    await page.user.type(page.password(), password);
    await page.user.click(screen.getByRole("button", { name: "Tiếp tục" }));
  }

  it("sends the e-mail, the password and the device without a token, remembers the sign-in and asks for the code", async () => {
    const page = open({ "POST /auth/sessions": () => ok({ nextStep: "verify-otp" }) });
    await page.user.click(page.keep());
    await signIn(page);
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual({ path: "/verify-login", state: { email: "an@example.vn" } });
    });
    const [request] = page.requests("/auth/sessions");
    expect(request?.body).toEqual({ email: "an@example.vn", password: "mat-khau-an", ...DEVICE });
    expect(request?.headers.authorization).toBeUndefined();
    expect(page.remembered.logins.list()).toEqual([{ email: "an@example.vn", hasPassword: true }]);
    expect(page.remembered.credentials.secrets.get("an@example.vn")).toBe("mat-khau-an");
  });

  it("keeps no password when the check box is clear", async () => {
    const page = open({ "POST /auth/sessions": () => ok({ nextStep: "verify-otp" }) });
    await signIn(page);
    await waitFor(() => {
      expect(landedAt(page.container)?.path).toBe("/verify-login");
    });
    expect(page.remembered.logins.list()).toEqual([{ email: "an@example.vn", hasPassword: false }]);
    expect(page.remembered.credentials.secrets.size).toBe(0);
  });

  it("goes to e-mail verification with an info toast when the e-mail is not verified yet", async () => {
    const page = open({ "POST /auth/sessions": () => ok({ nextStep: "verify-email" }) });
    await signIn(page);
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual({ path: "/verify-email", state: { email: "an@example.vn" } });
    });
    expect(page.toasts).toEqual([{ kind: "info", message: "Tài khoản chưa xác thực email. Mã xác thực mới đã được gửi." }]);
  });

  it("goes to the approval screen with the e-mail when the account is not yet approved", async () => {
    const page = open({ "POST /auth/sessions": () => failure(401, "Your account is not yet approved") });
    await signIn(page);
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual({ path: "/pending-approval", state: { email: "an@example.vn" } });
    });
  });

  it.each([
    ["a suspended account", () => failure(401, "Your account has been suspended"), "Tài khoản của bạn đã bị tạm khoá. Vui lòng liên hệ quản trị viên."],
    ["any other 401", () => failure(401, "Invalid email or password"), "Email hoặc mật khẩu không đúng."],
    ["another server error, untranslated", () => failure(422, "Missing organization context"), "Missing organization context"],
    ["no connection", () => Promise.reject(new TypeError("Failed to fetch")), "Không thể kết nối tới máy chủ. Vui lòng thử lại."],
  ])("shows %s at the top of the form and stays", async (_case, answer: FakeRoute, text) => {
    const page = open({ "POST /auth/sessions": answer });
    await signIn(page);
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect(landedAt(page.container)).toBeNull();
    expect(page.remembered.logins.list()).toEqual([]);
  });

  it("shows its own text for a failure that is not the server's", async () => {
    const page = open({ "POST /auth/sessions": () => ok({ nextStep: "verify-otp" }) });
    page.deviceInfo.mockRejectedValueOnce(new Error("store unavailable"));
    await signIn(page);
    expect((await screen.findByRole("alert")).textContent).toBe("Đăng nhập thất bại.");
  });

  it.each([
    ["", "", { email: "Vui lòng nhập email", password: "Vui lòng nhập mật khẩu" }],
    [" an@example.vn", "x", { email: "Email không hợp lệ" }],
    ["an..binh@example.vn", "x", { email: "Email không hợp lệ" }],
  ])("checks the form rules before sending (%j)", async (email, password, messages) => {
    const page = open();
    if (email) await page.user.type(page.email(), email);
    if (password) await page.user.type(page.password(), password);
    await page.user.click(screen.getByRole("button", { name: "Tiếp tục" }));
    for (const text of Object.values(messages)) expect(await screen.findByText(text)).toBeTruthy();
    if (!("password" in messages)) expect(screen.queryByText("Vui lòng nhập mật khẩu")).toBeNull();
    expect(page.requests("/auth/sessions")).toEqual([]);
    expect(document.activeElement).toBe(page.email());
  });

  it("after a refused submission, follows every change: a corrected field loses its message", async () => {
    const page = open();
    await page.user.type(page.email(), "an@example");
    await page.user.click(screen.getByRole("button", { name: "Tiếp tục" }));
    expect(await screen.findByText("Email không hợp lệ")).toBeTruthy();
    expect(page.email().getAttribute("aria-invalid")).toBe("true");
    await page.user.type(page.email(), ".vn");
    expect(screen.queryByText("Email không hợp lệ")).toBeNull();
    expect(screen.getByText("Vui lòng nhập mật khẩu")).toBeTruthy();
    expect(page.email().getAttribute("aria-invalid")).toBeNull();
  });
});

describe("password field", () => {
  it("shows and hides the password", async () => {
    const page = open();
    expect(page.password().type).toBe("password");
    await page.user.click(screen.getByRole("button", { name: "Hiện mật khẩu" }));
    expect(page.password().type).toBe("text");
    await page.user.click(screen.getByRole("button", { name: "Ẩn mật khẩu" }));
    expect(page.password().type).toBe("password");
  });
});
