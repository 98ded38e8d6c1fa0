// The learning player in Chromium against the stand-in server and CDN: continuing a course,
// reading a document to its last page so the next lecture opens (and is announced), a locked
// lecture opened by its address, a short clip played to its end, a quiz attempt requested,
// and the lecture page in both themes with an accessibility check.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Page } from "playwright-core";

import { captureAndCheck } from "../support/accessibility.ts";
import { waitForHash } from "../support/browser.ts";
import { browserSuite } from "../support/browser-suite.ts";
import { seedStorage, signInThroughApi, type StoredSession } from "./shell/sign-in.ts";

const WIDE = { width: 1400, height: 960 };
const LEARNER = "hv.hoc@veltrane.test";
const SECOND_LEARNER = "hv.an@veltrane.test";
const BASICS = "Điện tử cơ bản";
const QUIZZES = "Luyện đề Điện tử số";

interface CurriculumLecture {
  id: string;
  title: string;
  locked: boolean;
}

interface Curriculum {
  chapters: { lectures: CurriculumLecture[] }[];
}

describe("learning player in a browser", () => {
  const suite = browserSuite();
  const sessions = new Map<string, StoredSession>();

  async function sessionOf(email: string): Promise<StoredSession> {
    let stored = sessions.get(email);
    if (!stored) {
      stored = await signInThroughApi(suite.stack, email);
      sessions.set(email, stored);
    }
    return stored;
  }

  async function api<T>(method: string, path: string, { email, body }: { email?: string; body?: unknown } = {}): Promise<T> {
    const token = email ? String((await sessionOf(email)).accessToken) : undefined;
    const response = await fetch(`${suite.stack.apiOrigin}/api/v1${path}`, {
      method,
      headers: { ...(body === undefined ? {} : { "Content-Type": "application/json" }), ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const answer = (await response.json()) as { data?: T; message?: string };
    assert.ok(response.ok, `${method} ${path} answered ${response.status}: ${answer.message ?? ""}`);
    return answer.data as T;
  }

  async function courseId(name: string): Promise<string> {
    const catalog = await api<{ id: string; title: string }[]>("GET", "/catalog/courses?limit=100", { email: LEARNER });
    const course = catalog.find((entry) => entry.title === name);
    assert.ok(course, `no course ${name}`);
    return course.id;
  }

  async function lectureOf(email: string, course: string, title: string): Promise<CurriculumLecture> {
    const curriculum = await api<Curriculum>("GET", `/me/courses/${course}`, { email });
    const lecture = curriculum.chapters.flatMap((chapter) => chapter.lectures).find((entry) => entry.title === title);
    assert.ok(lecture, `no lecture ${title}`);
    return lecture;
  }

  async function open(email: string, path: string, colorScheme: "light" | "dark" = "light"): Promise<Page> {
    const context = await suite.browser.newContext({ viewport: WIDE, colorScheme });
    suite.contexts.push(context);
    await seedStorage(context, { session: await sessionOf(email), theme: colorScheme });
    const page = await context.newPage();
    await page.goto(`${suite.stack.uiUrl}#${path}`);
    return page;
  }

  it("continues a course; reading the slides to their last page opens the next lecture and announces it", async () => {
    const basics = await courseId(BASICS);
    const page = await open(LEARNER, `/learn/${basics}`);
    await page.getByText("Tiếp theo: Chương 01 · Bài 02 · Diode và transistor").waitFor();
    await page.getByRole("link", { name: "Học tiếp" }).click();
    const second = await lectureOf(LEARNER, basics, "Diode và transistor");
    await waitForHash(page, `#/learn/${basics}/lectures/${second.id}`);

    // The video was watched in an earlier visit, so the lecture opens on its slides.
    await page.getByRole("heading", { level: 1, name: "Slide: diode và transistor" }).waitFor();
    // The viewer's page counter (the slides' own text layer says "Trang n / m" too).
    const counter = (text: string | RegExp) => page.locator("[aria-live='polite']").filter({ hasText: text });
    await counter(/^Trang 1 \/ \d+$/).waitFor();
    const pageCount = Number(/\/ (\d+)/.exec((await counter(/^Trang 1 \//).textContent()) ?? "")?.[1]);
    assert.ok(pageCount > 1, "the slides have more than one page");
    for (let n = 2; n <= pageCount; n += 1) {
      await page.getByRole("button", { name: "Trang sau" }).click();
      await counter(`Trang ${String(n)} / ${String(pageCount)}`).waitFor();
    }
    await page.getByText("Đã mở: Cổng logic").waitFor();
    assert.equal((await lectureOf(LEARNER, basics, "Cổng logic")).locked, false);

    // In the outline the next chapter's first lecture no longer carries a lock.
    const outline = page.getByRole("navigation", { name: "Nội dung khoá học" });
    await outline.getByRole("button", { name: /CHƯƠNG 02/ }).click();
    await outline.getByRole("button", { name: /Bài giảng: cổng logic/ }).waitFor();
    assert.equal(await outline.getByRole("button", { name: /Bài giảng: cổng logic/ }).isDisabled(), false);
  });

  it("shows the lock block for a locked lecture opened by its address", async () => {
    const basics = await courseId(BASICS);
    const locked = await lectureOf(SECOND_LEARNER, basics, "Mạch tổ hợp");
    assert.equal(locked.locked, true);
    const page = await open(SECOND_LEARNER, `/learn/${basics}/lectures/${locked.id}`);
    await page.getByRole("heading", { name: "Mạch tổ hợp" }).waitFor();
    await page.getByText("Bài giảng này chưa mở. Hoàn thành “Cổng logic” trước").waitFor();
    await page.getByRole("button", { name: "Đi tới nội dung cần học" }).click();
    const target = await lectureOf(SECOND_LEARNER, basics, "Cổng logic");
    await waitForHash(page, `#/learn/${basics}/lectures/${target.id}`);
  });

  it("plays the short clip to its end and marks the item done", async () => {
    const basics = await courseId(BASICS);
    await api("POST", "/dev/learning/reset", { body: { email: SECOND_LEARNER, courseId: basics } });
    const first = await lectureOf(SECOND_LEARNER, basics, "Điện trở và tụ điện");
    const page = await open(SECOND_LEARNER, `/learn/${basics}/lectures/${first.id}`);
    await page.getByRole("heading", { level: 1, name: "Tóm tắt nhanh: điện trở" }).waitFor();
    const video = page.locator("video");
    await video.waitFor();
    await video.evaluate(async (element: HTMLVideoElement) => {
      element.muted = true;
      await element.play();
    });
    await page.getByText("Đã xong", { exact: true }).waitFor({ timeout: 30_000 });
  });

  it("requests a quiz attempt and the panel offers to take it", async () => {
    const quizzes = await courseId(QUIZZES);
    const lecture = await lectureOf(LEARNER, quizzes, "Đề 8: Tổng hợp");
    await api("POST", "/dev/learning/quiz-state", { body: { email: LEARNER, lectureId: lecture.id, state: "none" } });
    const page = await open(LEARNER, `/learn/${quizzes}/lectures/${lecture.id}`);
    const panel = page.getByRole("region", { name: "Đề 8: Tổng hợp" });
    await panel.getByText("Bài kiểm tra này cần bạn yêu cầu mở lượt làm.", { exact: false }).waitFor();
    await panel.getByRole("button", { name: "Yêu cầu làm bài" }).click();
    await page.getByText("Đã mở lượt làm bài. Bạn có 1 ngày để hoàn thành.").waitFor();
    await panel.getByRole("link", { name: "Làm bài" }).waitFor();
    await panel.getByText("Đang trong thời gian làm bài").waitFor();
  });

  for (const scheme of ["light", "dark"] as const) {
    it(`passes the accessibility check on the lecture page (${scheme})`, async () => {
      const basics = await courseId(BASICS);
      const lecture = await lectureOf(LEARNER, basics, "Điện trở và tụ điện");
      const page = await open(LEARNER, `/learn/${basics}/lectures/${lecture.id}`, scheme);
      await page.getByRole("navigation", { name: "Nội dung khoá học" }).getByText("CHƯƠNG 03").waitFor();
      await page.getByRole("heading", { level: 1 }).waitFor();
      await captureAndCheck(page, `learning-lecture-${scheme}`);
    });
  }
});
