// The app shell in Chromium against a fresh dev server: where each kind of account lands,
// the guards, the breadcrumbs, the side navigation's remembered state and the narrow sheet,
// and a screenshot with an accessibility check of every home page in both themes.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Page } from "playwright-core";

import { waitForHash } from "../support/browser.ts";
import { browserSuite } from "../support/browser-suite.ts";
import { DEMO_PASSWORD } from "../support/stack.ts";
import { captureAndCheck } from "../support/accessibility.ts";
import { seedStorage, signInThroughApi, type Seed, type StoredSession } from "./shell/sign-in.ts";

const ADMIN = "admin@veltrane.test";
const SINGLE_WORKSPACE_TEACHER = "gv.saomai@veltrane.test";
const STUDENT = "hv.an@veltrane.test";

const WIDE = { width: 1400, height: 960 };
const ADMIN_NAV = [
  "Tổng quan",
  "Quản lý tổ chức",
  "Lớp & Học viên",
  "Khoá học",
  "Thư viện media",
  "Thẻ nội dung",
  "Bài kiểm tra",
  "Thông báo",
  "Thống kê",
  "Cài đặt",
];
const TEACHER_NAV = [...ADMIN_NAV.slice(0, 9), "Báo cáo"];
const STUDENT_NAV = ["Trang chủ", "Khoá học", "Bài thi"];
const PLATFORM_NAV = ["Tổng quan", "Tổ chức", "Người dùng", "Thư viện media", "Thông báo", "Thống kê"];

describe("app shell in a browser", () => {
  const suite = browserSuite();
  const { contexts } = suite;
  const sessions = new Map<string, StoredSession>();
  const pageErrors = new WeakMap<Page, string[]>();

  /** One sign-in per account: each opens a device session on the server. */
  async function sessionOf(email: string): Promise<StoredSession> {
    const known = sessions.get(email);
    if (known) return known;
    const session = await signInThroughApi(suite.stack, email);
    sessions.set(email, session);
    return session;
  }

  interface OpenOptions extends Omit<Seed, "session"> {
    readonly email?: string;
    readonly viewport?: { width: number; height: number };
    readonly colorScheme?: "light" | "dark";
  }

  async function open(path: string, { email, viewport = WIDE, colorScheme = "light", ...seed }: OpenOptions = {}): Promise<Page> {
    const context = await suite.browser.newContext({ viewport, colorScheme });
    contexts.push(context);
    await seedStorage(context, { ...seed, ...(email ? { session: await sessionOf(email) } : {}) });
    const page = await context.newPage();
    const errors: string[] = [];
    pageErrors.set(page, errors);
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`${suite.stack.uiUrl}#${path}`);
    return page;
  }

  /** Closes a page opened by `open`, failing if a script error happened on it. */
  async function close(page: Page): Promise<void> {
    await page.close();
    assert.deepEqual(pageErrors.get(page) ?? [], [], "no script errors on the page");
  }

  const hashOf = (page: Page) => new URL(page.url()).hash;

  async function storedSpace(page: Page): Promise<unknown> {
    return page.evaluate(() => JSON.parse(localStorage.getItem("vt.space") ?? "null") as unknown);
  }

  async function linkTitles(page: Page, navigationName: string): Promise<string[]> {
    const navigation = page.getByRole("navigation", { name: navigationName, exact: true });
    await navigation.getByRole("link").first().waitFor();
    return (await navigation.getByRole("link").allInnerTexts()).map((text) => text.trim());
  }

  async function crumbs(page: Page): Promise<string[]> {
    const trail = page.getByRole("navigation", { name: "Đường dẫn" }).getByRole("listitem");
    await trail.last().waitFor();
    return (await trail.allInnerTexts()).map((text) => text.trim()).filter((text) => text !== "");
  }

  describe("landing after sign-in", () => {
    it("takes a platform administrator into the home organisation's workspace with the side navigation", async () => {
      const page = await open("/", { email: ADMIN });
      await page.getByRole("heading", { name: "Xin chào, Nguyễn Văn Quản" }).waitFor();
      await page.getByRole("button", { name: "Đổi không gian" }).getByText("Veltrane").waitFor();
      assert.equal(((await storedSpace(page)) as { mode: string }).mode, "workspace");
      assert.equal(await page.locator("#side-navigation").count(), 1);
      assert.deepEqual(await linkTitles(page, "Điều hướng"), ADMIN_NAV);
      assert.equal(await page.getByRole("link", { name: "Mở quản lý tổ chức" }).count(), 1);
      await captureAndCheck(page, "home-workspace-admin-light");
      await close(page);
    });

    it("signs in through the screens, lands in the home workspace, and signs out through the account menu", async () => {
      const page = await open("/");
      await waitForHash(page, "#/login");
      await page.getByLabel("Email").fill(ADMIN);
      await page.getByLabel("Mật khẩu", { exact: true }).fill(DEMO_PASSWORD);
      await page.getByRole("button", { name: "Tiếp tục" }).click();
      await waitForHash(page, "#/verify-login");
      await page.getByLabel("Mã xác thực, chữ số 1").fill(await suite.stack.latestCode(ADMIN));
      await page.getByRole("heading", { name: "Xin chào, Nguyễn Văn Quản" }).waitFor();
      await page.getByRole("button", { name: "Đổi không gian" }).getByText("Veltrane").waitFor();

      await page.getByRole("button", { name: "Mở menu tài khoản" }).click();
      await page.getByRole("menuitem", { name: "Đăng xuất" }).click();
      await waitForHash(page, "#/login");
      assert.equal(await page.evaluate(() => localStorage.getItem("vt.session")), null);
      await close(page);
    });

    it("takes a user with exactly one workspace into it with the teacher's list", async () => {
      const page = await open("/", { email: SINGLE_WORKSPACE_TEACHER });
      await page.getByRole("heading", { name: "Xin chào, Đỗ Quang Huy" }).waitFor();
      await page.getByText("Trung tâm Đào tạo Sao Mai").first().waitFor();
      assert.deepEqual(await linkTitles(page, "Điều hướng"), TEACHER_NAV);
      assert.equal(await page.getByText("Giảng viên", { exact: true }).count() > 0, true);
      await captureAndCheck(page, "home-workspace-teacher-light");
      await close(page);
    });

    it("keeps a student in the personal space with the top bar", async () => {
      const page = await open("/", { email: STUDENT });
      await page.getByRole("link", { name: "Veltrane, về trang chủ" }).waitFor();
      assert.deepEqual(await linkTitles(page, "Điều hướng chính"), STUDENT_NAV);
      assert.equal(await page.locator("#side-navigation").count(), 0);
      assert.equal(await page.getByRole("link", { name: "Trang chủ", exact: true }).getAttribute("aria-current"), "page");
      await captureAndCheck(page, "home-personal-student-light");
      await close(page);
    });

    it("shows the platform list in the platform space", async () => {
      const page = await open("/", { email: ADMIN, space: { mode: "platform" } });
      await page.getByRole("heading", { name: "Xin chào, Nguyễn Văn Quản" }).waitFor();
      assert.deepEqual(await linkTitles(page, "Điều hướng"), PLATFORM_NAV);
      await page.getByRole("link", { name: "Mở người dùng" }).waitFor();
      await captureAndCheck(page, "home-platform-admin-light");
      await close(page);
    });
  });

  describe("home pages in the dark theme", () => {
    for (const [name, email, seed] of [
      ["home-workspace-admin-dark", ADMIN, {}],
      ["home-workspace-teacher-dark", SINGLE_WORKSPACE_TEACHER, {}],
      ["home-personal-student-dark", STUDENT, {}],
      ["home-platform-admin-dark", ADMIN, { space: { mode: "platform" } }],
    ] as const) {
      it(`passes the accessibility check: ${name}`, async () => {
        const page = await open("/", { email, colorScheme: "dark", ...seed });
        await page.getByRole("button", { name: "Mở menu tài khoản" }).waitFor();
        await page.getByRole("heading", { level: 1 }).waitFor();
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), true);
        await page.waitForFunction(() => !document.body.innerText.includes("Xin chào, …"));
        await captureAndCheck(page, name);
        await close(page);
      });
    }
  });

  describe("guards", () => {
    it("sends a signed-out visitor to /login with the path they asked for", async () => {
      const page = await open("/admin/courses");
      await waitForHash(page, "#/login");
      assert.deepEqual(await page.evaluate(() => (history.state as { usr?: unknown } | null)?.usr), { from: "/admin/courses" });
      await close(page);
    });

    it("sends an account that is not approved to /pending-approval", async () => {
      const context = await suite.browser.newContext({ viewport: WIDE });
      contexts.push(context);
      await seedStorage(context, { session: await sessionOf(SINGLE_WORKSPACE_TEACHER) });
      await context.route("**/api/v1/me", async (route) => {
        const response = await route.fetch();
        const body = (await response.json()) as { data: Record<string, unknown> };
        await route.fulfill({ response, json: { data: { ...body.data, status: "registered" } } });
      });
      const page = await context.newPage();
      await page.goto(`${suite.stack.uiUrl}#/admin/courses`);
      await waitForHash(page, "#/pending-approval");
      assert.deepEqual(await page.evaluate(() => (history.state as { usr?: unknown } | null)?.usr), {
        email: SINGLE_WORKSPACE_TEACHER,
      });
      await close(page);
    });

    it("turns a student away from a staff page", async () => {
      const page = await open("/admin/courses", { email: STUDENT });
      await waitForHash(page, "#/");
      await page.getByRole("navigation", { name: "Điều hướng chính" }).waitFor();
      await close(page);
    });

    it("sends an unknown path home", async () => {
      const page = await open("/khong-co-trang-nay", { email: STUDENT });
      await waitForHash(page, "#/");
      await close(page);
    });
  });

  describe("breadcrumbs", () => {
    it("names a course's content page", async () => {
      const page = await open("/admin/courses/c-42/content", { email: ADMIN });
      await page.getByRole("heading", { name: "Khoá học" }).waitFor();
      assert.deepEqual(await crumbs(page), ["Veltrane", "Khoá học", "Chi tiết", "Nội dung"]);
      await close(page);
    });

    it("shows only the test entry for an exam schedule", async () => {
      const page = await open("/admin/exam-schedules/s-7", { email: ADMIN });
      await page.getByRole("heading", { name: "Lịch thi" }).waitFor();
      assert.deepEqual(await crumbs(page), ["Veltrane", "Bài kiểm tra"]);
      await close(page);
    });
  });

  describe("side navigation", () => {
    const sideState = (page: Page) => page.locator("#side-navigation").getAttribute("data-state");
    const cookie = async (page: Page) =>
      (await page.context().cookies()).find((entry) => entry.name === "sidebar_state");

    it("remembers its state in a cookie across reloads and toggles with Ctrl+B", async () => {
      const page = await open("/", { email: ADMIN });
      await page.locator("#side-navigation").waitFor();
      assert.equal(await sideState(page), "expanded");

      await page.getByRole("button", { name: "Bật/tắt thanh điều hướng" }).click();
      assert.equal(await sideState(page), "collapsed");
      const stored = await cookie(page);
      assert.ok(stored, "the state is kept in the cookie sidebar_state");
      assert.equal(stored.value, "false");
      const lifetime = stored.expires - Date.now() / 1000;
      assert.ok(lifetime > 604800 - 60 && lifetime <= 604800, `cookie lives seven days, got ${lifetime} s`);

      await page.reload();
      await page.locator("#side-navigation").waitFor();
      assert.equal(await sideState(page), "collapsed");

      await page.keyboard.press("Control+b");
      assert.equal(await sideState(page), "expanded");
      assert.equal((await cookie(page))?.value, "true");
      await close(page);
    });

    it("becomes a sheet in a 767-pixel window that closes when an entry is chosen", async () => {
      const page = await open("/", { email: ADMIN, viewport: { width: 767, height: 900 } });
      await page.getByRole("button", { name: "Bật/tắt thanh điều hướng" }).waitFor();
      assert.equal(await page.locator("#side-navigation").count(), 0);

      await page.getByRole("button", { name: "Bật/tắt thanh điều hướng" }).click();
      const sheet = page.getByRole("dialog", { name: "Điều hướng" });
      await sheet.waitFor();
      await sheet.getByRole("link", { name: "Thẻ nội dung" }).click();
      await waitForHash(page, "#/admin/tags");
      await sheet.waitFor({ state: "detached" });

      await page.setViewportSize({ width: 768, height: 900 });
      await page.locator("#side-navigation").waitFor();
      assert.equal(hashOf(page), "#/admin/tags");
      await close(page);
    });
  });
});
