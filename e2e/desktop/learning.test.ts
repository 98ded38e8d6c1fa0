// A lecture in the real desktop window: the page asks the host for capture protection through
// the bridge, an HLS lecture video plays through the host's media proxy with the Referer the CDN
// demands, and a PDF is drawn by the renderer in its module worker.
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import type { FastifyInstance } from "fastify";

import { buildServer } from "../../devserver/src/app.ts";
import { startMediaCdn, type MediaCdn } from "../support/stack.ts";
import { signIn, waitFor } from "./desktop-flows.ts";
import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const apiPort = Number(process.env.VELTRANE_API_PORT ?? 8787); // the port the built-in UI talks to
const LEARNER = "hv.hoc@veltrane.test";
const PASSWORD = "Veltrane@123";
// The CDN host and Referer the development build was configured with (host/CMakeLists.txt).
const CDN_BASE = "https://cdn.veltrane.vn";
const PLATFORM_REFERER = "https://app.veltrane.vn/";
const BASICS = "Điện tử cơ bản";

describe("a lecture in the desktop window", () => {
  let api: FastifyInstance | undefined;
  let media: MediaCdn | undefined;
  let desktop: DesktopWindow | undefined;
  let token = "";

  const window = (): DesktopSession => {
    if (!desktop) throw new Error("no desktop window");
    return desktop.session;
  };

  async function call<T>(path: string): Promise<T> {
    const response = await fetch(`http://127.0.0.1:${apiPort}/api/v1${path}`, { headers: { Authorization: `Bearer ${token}` } });
    const answer = (await response.json()) as { data: T };
    assert.ok(response.ok, `${path} answered ${response.status}`);
    return answer.data;
  }

  /** Moves the page to a lecture inside the app (the page, and what the test put into it, stays). */
  async function openLecture(title: string, item: string): Promise<void> {
    const catalog = await call<{ id: string; title: string }[]>("/catalog/courses?limit=100");
    const courseId = catalog.find((course) => course.title === BASICS)?.id;
    assert.ok(courseId);
    const curriculum = await call<{ chapters: { lectures: { id: string; title: string }[] }[] }>(`/me/courses/${courseId}`);
    const lecture = curriculum.chapters.flatMap((chapter) => chapter.lectures).find((entry) => entry.title === title);
    assert.ok(lecture, `no lecture ${title}`);
    await window().execute(`window.location.hash = "#/learn/${courseId}/lectures/${lecture.id}";`);
    await waitFor(
      () =>
        window().execute<boolean>(
          `const button = [...document.querySelectorAll('nav[aria-label="Nội dung khoá học"] button')]
             .find((candidate) => candidate.textContent.includes(arguments[0]));
           if (!button) return false;
           button.click();
           return [...document.querySelectorAll("h1")].some((heading) => heading.textContent === arguments[0]);`,
          [item],
        ),
      `the item ${item}`,
    );
  }

  before(async () => {
    media = await startMediaCdn({ publicBase: CDN_BASE, requiredReferer: PLATFORM_REFERER });
    const dataHome = mkdtempSync(join(tmpdir(), "veltrane-learning-"));
    api = await buildServer({
      dbPath: join(dataHome, "devserver.sqlite"),
      port: apiPort,
      host: "127.0.0.1",
      devRoutes: true,
      seed: { demoPassword: PASSWORD },
      settings: media.settings,
    });
    process.env.XDG_DATA_HOME = dataHome;
    process.env.VELTRANE_CDN_ORIGIN = media.cdn.origin;
    // The test machine has no sound device: without a sink that keeps the clock, playback may stall.
    process.env.GST_PLUGIN_FEATURE_RANK = "fakeaudiosink:MAX";
    desktop = await openDesktopWindow(binary);
    await signIn(window(), { email: LEARNER, password: PASSWORD }, apiPort);
    token = (JSON.parse(await window().execute<string>('return localStorage.getItem("vt.session");')) as { accessToken: string }).accessToken;
    // Records what the page says about capture protection and which workers it starts.
    await window().execute(`
      window.recordedWarnings = [];
      const warn = console.warn.bind(console);
      console.warn = (...parts) => { window.recordedWarnings.push(parts.map(String).join(" ")); warn(...parts); };
      window.startedWorkers = [];
      const Original = window.Worker;
      window.Worker = class extends Original {
        constructor(url, options) { super(url, options); window.startedWorkers.push({ url: String(url), type: options?.type ?? "classic" }); }
      };`);
  });

  after(async () => {
    await desktop?.close();
    await api?.close();
    await media?.cdn.close();
    delete process.env.VELTRANE_CDN_ORIGIN;
    delete process.env.GST_PLUGIN_FEATURE_RANK;
  });

  it("asks the host for capture protection and plays an HLS lecture through the media proxy with the platform Referer", async () => {
    await openLecture("Diode và transistor", "Bài giảng: diode và transistor");
    const warnings = await window().execute<string[]>("return window.recordedWarnings;");
    // This platform has no capture protection: the host answers the page's request with its refusal.
    assert.ok(
      warnings.some((text) => text.startsWith("Failed to enable capture protection") && text.includes("not an AppKit window")),
      `the page asked the host through the bridge (${JSON.stringify(warnings)})`,
    );


    // Play is pressed until frames are shown: attaching the stream resets a press made before it.
    // (How long it then runs is up to the web view's pipeline, which may stall without a sound
    // device on a test machine; the browser suite checks that playback goes on.)
    const playing = `const video = document.querySelector("video");
      if (!video) return false;
      video.muted = true;
      if (video.paused) void video.play().catch(() => undefined);
      return video.currentTime > 0;`;
    await waitFor(() => window().execute<boolean>(playing), "the video playing").catch(async (error: unknown) => {
      const state = await window().execute<unknown>(`const v = document.querySelector("video");
        return v && { src: v.src, readyState: v.readyState, networkState: v.networkState, paused: v.paused, time: v.currentTime,
          error: v.error && v.error.code, text: document.querySelector("[role=alert]")?.textContent ?? null };`);
      throw new Error(`${String(error)}: ${JSON.stringify(state)} ${JSON.stringify(media?.cdn.requests.slice(-5))}`);
    });

    const segments = media?.cdn.requests.filter((request) => request.path.endsWith(".ts")) ?? [];
    assert.ok(segments.length > 0, "segments came from the CDN");
    for (const request of segments) {
      assert.equal(request.referer, PLATFORM_REFERER, `${request.path}: the platform Referer`);
      assert.match(request.userAgent ?? "", /^Veltrane-Desktop\//, `${request.path}: fetched by the host's proxy`);
      assert.ok(request.status < 300, `${request.path}: served (${request.status})`);
    }
  });

  it("draws a PDF with its text layer in the renderer's module worker", async () => {
    await openLecture("Điện trở và tụ điện", "Tóm tắt một trang");
    await waitFor(
      () => window().execute<boolean>(`return [...document.querySelectorAll(".textLayer span")].some((span) => span.textContent.includes("Tom tat noi dung"));`),
      "the text layer",
    );
    const workers = await window().execute<{ url: string; type: string }[]>("return window.startedWorkers;");
    assert.ok(
      workers.some((worker) => worker.type === "module" && /pdf\.worker/.test(worker.url)),
      `the renderer runs in a module worker (${JSON.stringify(workers)})`,
    );
  });
});
