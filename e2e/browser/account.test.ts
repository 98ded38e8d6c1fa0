// The account page and the linked student in Chromium against a fresh dev server: changing
// the password, revoking another device's session, entering and leaving student view,
// signing out while in it, and a screenshot with an accessibility check of every tab in
// both themes.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Page } from "playwright-core";

import { captureAndCheck } from "../support/accessibility.ts";
import { waitForHash } from "../support/browser.ts";
import { browserSuite } from "../support/browser-suite.ts";
import { DEMO_PASSWORD } from "../support/stack.ts";
import { seedStorage, type Seed, type StoredSession } from "./shell/sign-in.ts";

const WIDE = { width: 1400, height: 960 };
const NEW_PASSWORD = "Mat-khau-moi-2026";

interface Answer {
  readonly status: number;
  readonly data: unknown;
}

describe("account page in a browser", () => {
  const suite = browserSuite();
  const { contexts } = suite;

  async function api(method: string, path: string, { token, body }: { token?: string; body?: unknown } = {}): Promise<Answer> {
    const response = await fetch(`${suite.stack.apiOrigin}/api/v1${path}`, {
      method,
      headers: { ...(body === undefined ? {} : { "Content-Type": "application/json" }), ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    return { status: response.status, data: ((await response.json()) as { data?: unknown }).data };
  }

  /** Both sign-in steps through the API, as a device with the given name. */
  async function signIn(email: string, deviceName = "Account browser test"): Promise<StoredSession & { accessToken: string; refreshToken: string }> {
    const device = { deviceType: "desktop", deviceName, deviceId: crypto.randomUUID() };
    assert.equal((await api("POST", "/auth/sessions", { body: { ...device, email, password: DEMO_PASSWORD } })).status, 200);
    const otp = await suite.stack.latestCode(email);
    const answer = await api("POST", "/auth/sessions/verify-otp", { body: { ...device, email, otp } });
    assert.equal(answer.status, 200);
    return answer.data as StoredSession & { accessToken: string; refreshToken: string };
  }

  /** A staff session already in the organisation's workspace, as the space switcher leaves it. */
  async function inWorkspace(email: string, slug: string): Promise<{ session: StoredSession; space: Seed["space"] }> {
    const session = await signIn(email);
    const user = session.user as { spaces: { workspaces: { orgId: string; orgSlug: string }[] } };
    const orgId = user.spaces.workspaces.find((w) => w.orgSlug === slug)?.orgId ?? "";
    const context = (await api("POST", "/auth/context", { token: session.accessToken, body: { orgId } })).data as {
      accessToken: string;
      org: unknown;
      spaces: unknown;
    };
    return {
      session: { ...session, accessToken: context.accessToken, user: { ...user, org: context.org, spaces: context.spaces } },
      space: { mode: "workspace", orgId },
    };
  }

  async function open(path: string, seed: Seed = {}, colorScheme: "light" | "dark" = "light"): Promise<Page> {
    const context = await suite.browser.newContext({ viewport: WIDE, colorScheme });
    contexts.push(context);
    await seedStorage(context, seed);
    const page = await context.newPage();
    await page.goto(`${suite.stack.uiUrl}#${path}`);
    return page;
  }

  async function signInThroughScreens(page: Page, email: string, password: string): Promise<void> {
    await waitForHash(page, "#/login");
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Mật khẩu", { exact: true }).fill(password);
    await page.getByRole("button", { name: "Tiếp tục" }).click();
    await waitForHash(page, "#/verify-login");
    await page.getByLabel("Mã xác thực, chữ số 1").fill(await suite.stack.latestCode(email));
    await page.getByRole("button", { name: "Mở menu tài khoản" }).waitFor();
  }

  const stored = (page: Page, key: string) => page.evaluate((name) => localStorage.getItem(name), key);

  it("changes the password, which signs out; the new password then signs in", async () => {
    const email = "hv.binh@veltrane.test";
    const page = await open("/account?tab=security", { session: await signIn(email) });
    await page.getByLabel("Mật khẩu hiện tại").fill(DEMO_PASSWORD);
    await page.getByLabel("Mật khẩu mới", { exact: true }).fill(NEW_PASSWORD);
    await page.getByLabel("Xác nhận mật khẩu mới").fill(NEW_PASSWORD);
    await page.getByRole("button", { name: "Đổi mật khẩu và đăng xuất" }).click();
    await waitForHash(page, "#/login");
    await page.getByText("Đã đổi mật khẩu. Mọi thiết bị đã bị đăng xuất", { exact: false }).waitFor();
    assert.equal(await stored(page, "vt.session"), null);

    await signInThroughScreens(page, email, NEW_PASSWORD);
    await page.goto(`${suite.stack.uiUrl}#/account`);
    await page.getByRole("tab", { name: "Hồ sơ học viên" }).waitFor();
  });

  it("revokes another device's session, whose tokens are then refused", async () => {
    const email = "hv.an@veltrane.test";
    const page = await open("/account?tab=sessions", { session: await signIn(email) });
    const other = await signIn(email, "Máy tính thứ hai");
    await page.getByRole("button", { name: "Làm mới" }).click();
    const row = page.locator("tr", { hasText: "Máy tính thứ hai" });
    await row.getByRole("button", { name: "Thu hồi" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Thu hồi" }).click();
    await page.getByText("Đã thu hồi phiên đăng nhập.").waitFor();
    await row.getByText("Đã thu hồi").waitFor();

    assert.equal((await api("GET", "/me", { token: other.accessToken })).status, 401);
    assert.equal((await api("POST", "/auth/sessions/refresh", { body: { refreshToken: other.refreshToken } })).status, 401);
  });

  it("lets a teacher view the platform as their student and come back with 'Thoát'", async () => {
    const page = await open("/", await inWorkspace("gv.sua@veltrane.test", "veltrane"));
    await page.getByText("gv.sua.hocvien@veltrane.test").waitFor();
    await page.getByRole("button", { name: "Đổi không gian" }).click();
    await page.getByRole("menuitem", { name: /Xem như học viên/ }).click();

    const banner = page.getByRole("region", { name: "Bạn đang xem như học viên" });
    await banner.waitFor();
    await page.getByRole("navigation", { name: "Điều hướng chính" }).waitFor();
    assert.equal((JSON.parse((await stored(page, "vt.session")) ?? "{}") as { user: { email: string } }).user.email, "gv.sua.hocvien@veltrane.test");
    assert.deepEqual(JSON.parse((await stored(page, "vt.space")) ?? "null"), { mode: "personal" });

    await banner.getByRole("button", { name: "Thoát" }).click();
    await page.getByRole("heading", { name: "Xin chào, Lê Minh Khoa" }).waitFor();
    await page.getByRole("button", { name: "Đổi không gian" }).getByText("Veltrane").waitFor();
    assert.equal(await banner.count(), 0);
    assert.equal(await stored(page, "vt.session.real"), null);
  });

  it("signing out in student view leaves no staff session behind for the next person", async () => {
    const staff = await inWorkspace("gv.xem@veltrane.test", "veltrane");
    const page = await open("/", staff);
    await page.getByRole("button", { name: "Đổi không gian" }).click();
    await page.getByRole("menuitem", { name: /Xem như học viên/ }).click();
    await page.getByRole("region", { name: "Bạn đang xem như học viên" }).waitFor();

    await page.getByRole("button", { name: "Mở menu tài khoản" }).click();
    await page.getByRole("menuitem", { name: "Đăng xuất" }).click();
    await waitForHash(page, "#/login");
    assert.equal(await stored(page, "vt.session.real"), null);
    const staffRefresh = (staff.session as { refreshToken: string }).refreshToken;
    assert.equal((await api("POST", "/auth/sessions/refresh", { body: { refreshToken: staffRefresh } })).status, 401);

    await signInThroughScreens(page, "chu.saomai@veltrane.test", DEMO_PASSWORD);
    await page.getByRole("heading", { name: "Xin chào, Trần Thị Mai" }).waitFor();
    assert.equal(await page.getByRole("region", { name: "Bạn đang xem như học viên" }).count(), 0);
  });

  describe("every tab passes the accessibility check", () => {
    // Each tab, and what shows once its data has loaded.
    const TEACHER_TABS = [
      ["profile", "Thông tin cá nhân", "Thông tin hệ thống"],
      ["security", "Bảo mật", "Đổi mật khẩu và đăng xuất"],
      ["sessions", "Phiên đăng nhập", "Máy tính phòng lab"],
      ["teacher", "Hồ sơ giảng viên", "Số năm kinh nghiệm"],
    ] as const;

    for (const scheme of ["light", "dark"] as const) {
      it(`in the ${scheme} theme`, async () => {
        const teacher = await open("/account", await inWorkspace("gv.sua@veltrane.test", "veltrane"), scheme);
        for (const [key, label, loaded] of TEACHER_TABS) {
          await teacher.getByRole("tab", { name: label }).click();
          await teacher.getByRole("tabpanel").getByText(loaded).first().waitFor();
          await captureAndCheck(teacher, `account-${key}-${scheme}`);
        }
        const student = await open("/account?tab=student", { session: await signIn("hv.an@veltrane.test") }, scheme);
        await student.getByLabel("Ngày sinh").waitFor();
        await student.getByText("Trường học").waitFor();
        await captureAndCheck(student, `account-student-${scheme}`);
      });
    }
  });
});
