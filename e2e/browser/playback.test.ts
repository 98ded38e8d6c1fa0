// Playback in Chromium against the stand-in server and CDN: an HLS lecture video plays through
// the engine with its worker, an MP4 file plays in the element itself, a video whose files are
// missing shows why, and a PDF is drawn by the renderer's module worker with its text layer.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { Page } from "playwright-core";

import { browserSuite } from "../support/browser-suite.ts";
import { seedStorage, signInThroughApi, type StoredSession } from "./shell/sign-in.ts";

const LEARNER = "hv.hoc@veltrane.test";
const BASICS = "Điện tử cơ bản";

interface CurriculumLecture {
  id: string;
  title: string;
}

interface StartedWorker {
  url: string;
  type: string;
}

declare global {
  interface Window {
    startedWorkers?: StartedWorker[];
  }
}

describe("playback in a browser", () => {
  const suite = browserSuite();
  let session: StoredSession | null = null;

  async function learnerSession(): Promise<StoredSession> {
    session ??= await signInThroughApi(suite.stack, LEARNER);
    return session;
  }

  async function api<T>(method: string, path: string, body?: unknown): Promise<T> {
    const token = String((await learnerSession()).accessToken);
    const response = await fetch(`${suite.stack.apiOrigin}/api/v1${path}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, ...(body === undefined ? {} : { "Content-Type": "application/json" }) },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const answer = (await response.json()) as { data?: T; message?: string };
    assert.ok(response.ok, `${method} ${path} answered ${response.status}: ${answer.message ?? ""}`);
    return answer.data as T;
  }

  async function basics(): Promise<{ courseId: string; lectures: CurriculumLecture[] }> {
    const catalog = await api<{ id: string; title: string }[]>("GET", "/catalog/courses?limit=100");
    const courseId = catalog.find((course) => course.title === BASICS)?.id;
    assert.ok(courseId, `no course ${BASICS}`);
    const curriculum = await api<{ chapters: { lectures: CurriculumLecture[] }[] }>("GET", `/me/courses/${courseId}`);
    return { courseId, lectures: curriculum.chapters.flatMap((chapter) => chapter.lectures) };
  }

  /** Opens the lecture for the learner: every earlier lecture gets the teacher's mark on all its items. */
  async function unlock(lectureTitle: string): Promise<void> {
    const { lectures } = await basics();
    const target = lectures.findIndex((lecture) => lecture.title === lectureTitle);
    assert.ok(target > 0, `no lecture ${lectureTitle} after the first`);
    const seed = await api<{ items: Record<string, { lectureId: string }> }>("GET", "/dev/learning/seed");
    const earlier = new Set(lectures.slice(0, target).map((lecture) => lecture.id));
    for (const [itemId, { lectureId }] of Object.entries(seed.items)) {
      if (earlier.has(lectureId)) {
        await api("POST", "/dev/learning/item-done", { email: LEARNER, itemId: Number(itemId), by: "teacher" });
      }
    }
  }

  /** Opens a lecture item in a fresh tab that records every worker the page starts. */
  async function openItem(lectureTitle: string, itemName: string): Promise<Page> {
    const { courseId, lectures } = await basics();
    const lecture = lectures.find((entry) => entry.title === lectureTitle);
    assert.ok(lecture, `no lecture ${lectureTitle}`);
    const context = await suite.browser.newContext({ viewport: { width: 1400, height: 960 } });
    suite.contexts.push(context);
    await seedStorage(context, { session: await learnerSession() });
    await context.addInitScript(() => {
      const started: StartedWorker[] = [];
      window.startedWorkers = started;
      const Original = window.Worker;
      window.Worker = class extends Original {
        constructor(url: string | URL, options?: WorkerOptions) {
          super(url, options);
          started.push({ url: String(url), type: options?.type ?? "classic" });
        }
      };
    });
    const page = await context.newPage();
    await page.goto(`${suite.stack.uiUrl}#/learn/${courseId}/lectures/${lecture.id}`);
    const outline = page.getByRole("navigation", { name: "Nội dung khoá học" });
    await outline.getByRole("button", { name: itemName }).click();
    await page.getByRole("heading", { level: 1, name: itemName }).waitFor();
    return page;
  }

  async function playsOn(page: Page): Promise<void> {
    const video = page.locator("video");
    await video.waitFor();
    await video.evaluate(async (element: HTMLVideoElement) => {
      element.muted = true;
      await element.play();
    });
    await page.waitForFunction(() => (document.querySelector("video")?.currentTime ?? 0) > 1, undefined, { timeout: 30_000 });
  }

  const workers = (page: Page) => page.evaluate(() => window.startedWorkers ?? []);

  it("plays an HLS lecture video through the engine, whose transmuxing runs in a worker", async () => {
    const page = await openItem("Diode và transistor", "Bài giảng: diode và transistor");
    await playsOn(page);
    // Played from a media source the engine feeds, not from the playlist's address.
    assert.match((await page.locator("video").getAttribute("src")) ?? "", /^blob:/);
    assert.ok(
      (await workers(page)).some((worker) => worker.url.startsWith("blob:")),
      "the HLS engine started its inline worker",
    );
  });

  it("plays an MP4 file in the video element itself", async () => {
    await unlock("Cổng logic");
    const page = await openItem("Cổng logic", "Bài giảng: cổng logic");
    await playsOn(page);
    assert.match((await page.locator("video").getAttribute("src")) ?? "", /\.mp4$/);
    assert.deepEqual(await workers(page), []);
  });

  it("says why a video whose files are missing does not play", async () => {
    await unlock("Giới thiệu vi điều khiển");
    const page = await openItem("Giới thiệu vi điều khiển", "Video: vi điều khiển");
    const alert = page.getByRole("alert").filter({ hasText: "Không tìm thấy video trên máy chủ (404)." });
    await alert.waitFor();
    await alert.getByRole("button", { name: "Thử lại" }).click();
    await alert.waitFor();
  });

  it("draws a PDF in the renderer's module worker with a selectable text layer", async () => {
    const page = await openItem("Điện trở và tụ điện", "Tóm tắt một trang");
    await page.locator("[aria-live='polite']").filter({ hasText: "Trang 1 / 1" }).waitFor();
    // Drawn in full (picture and text), with the text selectable in the page's text layer.
    await page.locator(".pdf-page[data-page='1'][data-rendered='true']").waitFor();
    await page.locator(".textLayer span", { hasText: "Tom tat noi dung" }).first().waitFor();
    const started = await workers(page);
    assert.ok(
      started.some((worker) => worker.type === "module" && /pdf\.worker/.test(worker.url)),
      `the renderer runs in a module worker (${JSON.stringify(started)})`,
    );
  });
});
