// The signed-out screens in Chromium against a fresh dev server: registration with e-mail
// verification up to the approval screen, the taken e-mail, password recovery and sign-in with
// the new password, a wrong code, a refused resend, and screenshots of the sign-in, code and
// registration screens in both themes, each checked with axe.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Page } from "playwright-core";

import { captureAndCheck } from "../support/accessibility.ts";
import { waitForHash } from "../support/browser.ts";
import { browserSuite } from "../support/browser-suite.ts";
import { DEMO_PASSWORD } from "../support/stack.ts";

const WRONG_CODE_TEXT = "Mã xác thực không đúng hoặc đã hết hạn.";

type Theme = "light" | "dark";

/** A code that is certainly not `code`. */
function otherCode(code: string): string {
  return ((Number(code) + 1) % 1_000_000).toString().padStart(6, "0");
}

describe("signed-out screens in a browser", () => {
  const suite = browserSuite();
  const { contexts } = suite;

  async function open(path: string, theme: Theme = "light"): Promise<Page> {
    const context = await suite.browser.newContext({ viewport: { width: 1400, height: 960 }, colorScheme: theme });
    contexts.push(context);
    const page = await context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("close", () => {
      assert.deepEqual(errors, [], "no script errors on the page");
    });
    await page.goto(`${suite.stack.uiUrl}#${path}`);
    return page;
  }

  async function api(path: string, body: unknown): Promise<number> {
    const response = await fetch(`${suite.stack.apiOrigin}/api/v1${path}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
    });
    await response.body?.cancel();
    return response.status;
  }

  const slots = (page: Page) => page.getByRole("group", { name: "Mã xác thực" }).getByRole("textbox");

  async function typeCode(page: Page, code: string): Promise<void> {
    await slots(page).first().focus();
    await page.keyboard.type(code);
  }

  async function passwordStep(page: Page, email: string, password: string): Promise<void> {
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Mật khẩu", { exact: true }).fill(password);
    await page.getByRole("button", { name: "Tiếp tục" }).click();
    await waitForHash(page, "#/verify-login");
  }

  async function fillRegistration(page: Page, email: string): Promise<void> {
    await page.getByLabel("Họ và tên").fill("Phan Văn Đức");
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Mật khẩu", { exact: true }).fill("mat-khau-2026");
    await page.getByLabel("Xác nhận mật khẩu").fill("mat-khau-2026");
  }

  it("registers, verifies the e-mail and waits for approval", async () => {
    const email = "dang.ky.e2e@example.vn";
    const page = await open("/register");
    await fillRegistration(page, email);
    await page.getByLabel("Ngày sinh").fill("2004-09-15");
    await page.getByLabel("Nghề nghiệp").selectOption("student");
    await page.getByLabel("Trường học").click();
    await page.getByRole("combobox", { name: "Tìm kiếm" }).fill("bách khoa");
    await page.getByRole("option", { name: "Trường Đại học Bách khoa Hà Nội" }).click();
    await page.getByRole("button", { name: "Đăng ký" }).click();

    await waitForHash(page, "#/verify-email");
    await page.getByText(email, { exact: true }).waitFor();
    await typeCode(page, await suite.stack.latestCode(email));

    await waitForHash(page, "#/pending-approval");
    await page.getByRole("heading", { name: "Đang chờ duyệt" }).waitFor();
    await page.getByRole("heading", { name: "Chưa thể đăng nhập" }).waitFor();
    await page.getByText(email, { exact: true }).waitFor();
    assert.equal(await page.getByRole("link", { name: "Thử đăng nhập lại" }).count(), 1);
    await page.close();
  });

  it("marks the e-mail field when the address is registered already", async () => {
    const page = await open("/register");
    await fillRegistration(page, "hv.an@veltrane.test");
    await page.getByRole("button", { name: "Đăng ký" }).click();
    await page.getByText("Email này đã được đăng ký.").waitFor();
    assert.equal(await page.getByLabel("Email").getAttribute("aria-invalid"), "true");
    assert.equal(new URL(page.url()).hash, "#/register");
    await page.close();
  });

  it("recovers a forgotten password and signs in with the new one", async () => {
    const email = "hv.binh@veltrane.test";
    const newPassword = "mat-khau-moi-e2e";
    const page = await open("/login");
    await page.getByRole("link", { name: "Quên mật khẩu?" }).click();
    await waitForHash(page, "#/forgot-password");
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đặt lại" }).click();
    await page.getByRole("heading", { name: "Nhập mã đặt lại" }).waitFor();
    await typeCode(page, await suite.stack.latestCode(email));

    await page.getByRole("heading", { name: "Mật khẩu mới" }).waitFor();
    await page.getByLabel("Mật khẩu mới").fill(newPassword);
    await page.getByLabel("Xác nhận mật khẩu").fill(newPassword);
    await page.getByRole("button", { name: "Đặt lại mật khẩu" }).click();
    await page.getByText("Đặt lại mật khẩu thành công. Vui lòng đăng nhập.").waitFor();
    await waitForHash(page, "#/login");

    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Mật khẩu", { exact: true }).fill(DEMO_PASSWORD);
    await page.getByRole("button", { name: "Tiếp tục" }).click();
    await page.getByRole("alert").getByText("Email hoặc mật khẩu không đúng.").waitFor();
    await passwordStep(page, email, newPassword);
    await typeCode(page, await suite.stack.latestCode(email));
    await waitForHash(page, "#/");
    await page.close();
  });

  it("empties the slots and says so after a wrong code, then signs a demo user in and lands on the home page", async () => {
    const email = "hv.an@veltrane.test";
    const page = await open("/login");
    await passwordStep(page, email, DEMO_PASSWORD);
    const code = await suite.stack.latestCode(email);
    await typeCode(page, otherCode(code));
    await page.getByRole("alert").getByText(WRONG_CODE_TEXT).waitFor();
    assert.deepEqual(await slots(page).evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value)), [
      "",
      "",
      "",
      "",
      "",
      "",
    ]);

    await typeCode(page, code);
    await waitForHash(page, "#/");
    assert.notEqual(await page.evaluate(() => localStorage.getItem("vt.session")), null);
    await page.close();
  });

  it("still waits 60 seconds after a resend that the server refused", async () => {
    const email = "gv.xem@veltrane.test";
    const page = await open("/login");
    await passwordStep(page, email, DEMO_PASSWORD);
    // Another window used up this minute's requests.
    let status = 200;
    while (status === 200) status = await api("/auth/sessions/resend-otp", { email });
    assert.equal(status, 429);

    await page.getByRole("button", { name: "Gửi lại mã" }).click();
    await page.getByText("Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút.").waitFor();
    const waiting = page.getByRole("button", { name: /^Gửi lại mã sau \d+s$/ });
    await waiting.waitFor();
    assert.match((await waiting.textContent()) ?? "", /^Gửi lại mã sau (60|59)s$/);
    assert.equal(await waiting.isDisabled(), true);
    await page.close();
  });

  for (const theme of ["light", "dark"] as const) {
    it(`shows the sign-in, code and registration screens accessibly in the ${theme} theme`, async () => {
      const page = await open("/login", theme);
      await page.getByRole("heading", { name: "Đăng nhập" }).waitFor();
      await captureAndCheck(page, `auth-sign-in-${theme}`);

      await passwordStep(page, "gv.sua@veltrane.test", DEMO_PASSWORD);
      await page.getByRole("heading", { name: "Nhập mã xác thực" }).waitFor();
      await captureAndCheck(page, `auth-code-${theme}`);

      await page.goto(`${suite.stack.uiUrl}#/register`);
      await page.getByRole("heading", { name: "Tạo tài khoản" }).waitFor();
      await page.getByLabel("Nghề nghiệp").selectOption("student");
      await page.getByLabel("Trường học").waitFor();
      await captureAndCheck(page, `auth-register-${theme}`);
      await page.close();
    });
  }
});
