// The catalogue in Chromium against a fresh dev server, as the demo learner: a search without
// diacritics, a tag filter, enrolling into one chapter of the paid course and landing in the
// player, and screenshots with an accessibility check of the catalogue and a course detail in
// both themes.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Locator, Page } from "playwright-core";

import { LEARNER_EMAIL } from "../../devserver/src/seed/learning.ts";
import { captureAndCheck } from "../support/accessibility.ts";
import { browserSuite } from "../support/browser-suite.ts";
import { seedStorage, signInThroughApi, type StoredSession } from "./shell/sign-in.ts";

const WIDE = { width: 1400, height: 960 };
const PAID_COURSE = "Thiết kế vi mạch số với Verilog";

describe("catalogue in a browser", () => {
  const suite = browserSuite();
  let learner: StoredSession | undefined;

  async function open(path: string, colorScheme: "light" | "dark" = "light"): Promise<Page> {
    learner ??= await signInThroughApi(suite.stack, LEARNER_EMAIL);
    const context = await suite.browser.newContext({ viewport: WIDE, colorScheme });
    suite.contexts.push(context);
    await seedStorage(context, { session: learner });
    const page = await context.newPage();
    await page.goto(`${suite.stack.uiUrl}#${path}`);
    return page;
  }

  /** The course cards shown, once the list has loaded. */
  async function cardTitles(page: Page): Promise<string[]> {
    const list = page.getByRole("list", { name: "Danh sách khoá học" });
    await list.waitFor();
    return list.getByRole("heading").allInnerTexts();
  }

  /** Waits (up to about ten seconds) until the cards pass `check`; the search applies after a pause. */
  async function waitForCards(page: Page, check: (titles: string[]) => boolean): Promise<string[]> {
    let titles: string[] = [];
    for (let attempt = 0; attempt < 100; attempt++) {
      titles = await cardTitles(page);
      if (check(titles)) return titles;
      await page.waitForTimeout(100);
    }
    assert.fail(`the cards never settled: ${titles.join(", ")}`);
  }

  const card = (page: Page, title: string): Locator => page.getByRole("article", { name: title, exact: true });

  it("finds 'Điện tử cơ bản' when searching 'dien tu'", async () => {
    const page = await open("/courses");
    await waitForCards(page, (titles) => titles.includes(PAID_COURSE));
    await page.getByLabel("Tìm khoá học").fill("dien tu");
    const titles = await waitForCards(page, (shown) => !shown.includes(PAID_COURSE));
    assert.ok(titles.includes("Điện tử cơ bản"), titles.join(", "));
    assert.ok(titles.every((title) => /đi[eệ]n t[uử]/i.test(title)), titles.join(", "));
  });

  it("filters by a tag and clears the filter with 'Tất cả'", async () => {
    const page = await open("/courses");
    const chips = page.getByRole("group", { name: "Lọc theo chủ đề" });
    await chips.getByRole("button", { name: "Toán", exact: true }).click();
    const titles = await waitForCards(page, (shown) => !shown.includes("Điện tử cơ bản"));
    assert.deepEqual([...titles].sort(), ["Toán cho kỹ sư điện", "Xử lý tín hiệu số"]);
    await chips.getByRole("button", { name: "Tất cả" }).click();
    await waitForCards(page, (shown) => shown.includes("Điện tử cơ bản"));
  });

  it("enrols into one chapter of the paid course and lands in the player", async () => {
    const page = await open("/courses");
    await card(page, PAID_COURSE).getByRole("link", { name: PAID_COURSE }).click();
    await page.getByRole("heading", { level: 1, name: PAID_COURSE }).waitFor();
    const chapter = page.getByRole("region", { name: "Mạch tuần tự" });
    await chapter.getByRole("button", { name: "Đăng ký chương" }).click();
    await page.waitForFunction(() => /^#\/learn\/[^/]+$/.test(window.location.hash));
    await page.getByText("Đã đăng ký chương.").waitFor();

    // Back on the detail page the chapter is held and its lectures open in the player.
    await page.goBack();
    await chapter.getByText("Đã đăng ký chương").first().waitFor();
    const lecture = chapter.getByRole("link", { name: /Flip-flop và thanh ghi/ });
    assert.match((await lecture.getAttribute("href")) ?? "", /^#\/learn\/[^/]+\/lectures\/[^/]+$/);
  });

  for (const scheme of ["light", "dark"] as const) {
    it(`shows the catalogue and a course detail accessibly in the ${scheme} theme`, async () => {
      const page = await open("/courses", scheme);
      await waitForCards(page, (titles) => titles.includes(PAID_COURSE));
      await page.getByRole("group", { name: "Lọc theo chủ đề" }).waitFor();
      await captureAndCheck(page, `catalogue-${scheme}`);

      await card(page, PAID_COURSE).getByRole("link", { name: PAID_COURSE }).click();
      await page.getByText("KHOÁ HỌC GỒM").waitFor();
      await page.getByText("GIẢNG VIÊN").waitFor();
      await captureAndCheck(page, `course-detail-${scheme}`);
    });
  }
});
