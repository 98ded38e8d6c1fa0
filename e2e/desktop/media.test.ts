// Media through the desktop host's proxy, in the real window: page script fetches over the
// `media` scheme, and <video> plays an MP4 file and an HLS stream from a loopback CDN. Bodies
// over 8 MiB and bodies of unknown length are streamed by the host as they arrive.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { startLoopbackCdn, type LoopbackCdn } from "../support/loopback-cdn.ts";
import { makeTestMedia } from "../support/test-media.ts";
import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const REFERER = "https://app.veltrane.vn/";

const playVideo = `
  const [src, useHls, done] = arguments;
  const video = document.createElement("video");
  video.muted = true;
  video.autoplay = true;
  document.body.append(video);
  const finish = (outcome) => { clearTimeout(timer); video.remove(); done(outcome); };
  const timer = setTimeout(() => finish({ ok: false, reason: "timeout", readyState: video.readyState,
                                          code: video.error && video.error.code }), 25000);
  video.addEventListener("timeupdate", () => {
    if (video.currentTime > 0.5) finish({ ok: true, width: video.videoWidth, height: video.videoHeight });
  });
  video.addEventListener("error", () => finish({ ok: false, reason: "error", code: video.error.code }));
  if (useHls) {
    const hls = new window.Hls();
    hls.on(window.Hls.Events.ERROR, (_, data) => { if (data.fatal) finish({ ok: false, reason: data.details }); });
    hls.loadSource(src);
    hls.attachMedia(video);
  } else {
    video.src = src;
  }`;

type Played = { ok: true; width: number; height: number } | { ok: false; reason: string };

// Fetches a URL in the page and reports the answer's status, announced length, and the size and
// SHA-256 of the body it read, or how the fetch failed.
const fetchDigest = `
  const [url, done] = arguments;
  fetch(url).then(
    (r) => r.arrayBuffer().then(
      async (bytes) => {
        const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        done({ status: r.status, length: r.headers.get("content-length"), size: bytes.byteLength,
               sha256: Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("") });
      },
      (e) => done({ status: r.status, failed: String(e) })),
    (e) => done({ failed: String(e) }));`;

type Digest = { status: number; length: string | null; size: number; sha256: string } | { status?: number; failed: string };

describe("media in the desktop window", () => {
  let cdn: LoopbackCdn | undefined;
  let desktop: DesktopWindow | undefined;
  const open = (): DesktopSession => {
    if (!desktop) throw new Error("no desktop window");
    return desktop.session;
  };

  let mediaRoot = "";
  before(async () => {
    mediaRoot = mkdtempSync(join(tmpdir(), "veltrane-cdn-"));
    makeTestMedia(mediaRoot);
    cdn = await startLoopbackCdn(mediaRoot, REFERER);
    process.env.VELTRANE_CDN_ORIGIN = cdn.origin; // read by development builds of the host
    process.env.XDG_DATA_HOME = mkdtempSync(join(tmpdir(), "veltrane-media-"));
    desktop = await openDesktopWindow(binary);
  });

  after(async () => {
    await desktop?.close();
    await cdn?.close();
  });

  // The page (app://localhost) reads a cross-origin answer: the proxy's CORS headers work.
  it("answers page fetches on the media scheme with the CDN's file and headers", async () => {
    const answer = await open().executeAsync<Record<string, unknown>>(`
      const done = arguments[0];
      fetch("media://localhost/hello.txt?v=1").then(async (r) => done({
        status: r.status, body: await r.text(), type: r.headers.get("content-type"),
        length: r.headers.get("content-length") }),
        (e) => done({ error: String(e) }));`);
    assert.deepEqual(answer, {
      status: 200,
      body: "xin chào",
      type: "text/plain; charset=utf-8",
      length: String(Buffer.byteLength("xin chào")), // readable because the proxy exposes it
    });
    const seen = cdn?.requests.find((r) => r.path === "/hello.txt?v=1");
    assert.equal(seen?.referer, REFERER);
    assert.match(seen.userAgent ?? "", /^Veltrane-Desktop\/0\.1\.0$/);

    const missing = await open().executeAsync<Record<string, unknown>>(`
      const done = arguments[0];
      fetch("media://localhost/").then(async (r) => done({ status: r.status, body: await r.text() }),
                                       (e) => done({ error: String(e) }));`);
    assert.deepEqual(missing, { status: 403, body: "media: no file path" });
  });

  // Both forms hand the CDN the same request target, or refuse the same way.
  it("forwards crafted paths alike through the media scheme and the loopback form", async () => {
    const base = await open().execute<string>("return window.__VELTRANE_HOST__.mediaBase;");
    const paths = [
      "/hello.txt?v=%2F%3F",
      "/dir%2Fhello.txt",
      "/a%3Fb.txt?x=%23y",
      "/a%23b.txt",
      "/a%40evil.example/x",
      "/a//b.txt",
      "/hello.txt?",
      `/${"a".repeat(9000)}`,
      `/${"%61".repeat(3000)}`,
      "/%41%7e.txt",
    ];
    // Encoded unreserved characters are the same URL decoded, and reach the CDN decoded.
    const expected = (path: string) => path.replace(/%(41|7e|61)/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
    const fetchBoth = `
      const [first, second, done] = arguments;
      const get = (url) => fetch(url).then(async (r) => [r.status, await r.text()], (e) => ["error", String(e)]);
      get(first).then((a) => get(second).then((b) => done([a, b])));`;
    for (const path of paths) {
      const seenBefore = cdn?.requests.length ?? 0;
      const [scheme, loopback] = await open().executeAsync<[unknown[], unknown[]]>(fetchBoth, [
        `media://localhost${path}`,
        `${base}${path}`,
      ]);
      const targets = (cdn?.requests ?? []).slice(seenBefore).map((r) => r.target);
      const label = path.slice(0, 60);
      assert.deepEqual(loopback, scheme, label);
      if (targets.length === 0) {
        assert.deepEqual(scheme, [403, "media: no file path"], label);
      } else {
        assert.equal(targets.length, 2, label);
        assert.equal(targets[1], targets[0], label);
        assert.equal(targets[0], expected(path), label);
      }
    }
  });

  it("plays an MP4 file in a video element through the loopback form", async () => {
    const base = await open().execute<string>("return window.__VELTRANE_HOST__.mediaBase;");
    assert.match(base, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f-]{36}$/);
    const played = await open().executeAsync<Played>(playVideo, [`${base}/clip.mp4`, false]);
    assert.deepEqual(played, { ok: true, width: 320, height: 240 });
    assert.ok(cdn?.requests.some((r) => r.path === "/clip.mp4"), "the file came from the CDN");
  });

  it("plays an HLS stream through the HLS engine over the media scheme", async () => {
    const engine = readFileSync(resolve("node_modules/hls.js/dist/hls.min.js"), "utf8");
    await open().execute(engine);
    const played = await open().executeAsync<Played>(playVideo, ["media://localhost/hls/index.m3u8", true]);
    assert.deepEqual(played, { ok: true, width: 320, height: 240 });
    assert.ok(cdn?.requests.some((r) => r.path === "/hls/seg0.ts"), "segments came from the CDN");
  });

  // 20 MiB of random bytes, with a length and without one (chunked), through both forms.
  it("streams large bodies and bodies of unknown length byte for byte", async () => {
    const base = await open().execute<string>("return window.__VELTRANE_HOST__.mediaBase;");
    const file = readFileSync(join(mediaRoot, "large.bin"));
    const sha256 = createHash("sha256").update(file).digest("hex");
    for (const query of ["", "?chunked"]) {
      for (const origin of ["media://localhost", base]) {
        const answer = await open().executeAsync<Digest>(fetchDigest, [`${origin}/large.bin${query}`]);
        const label = `${origin.slice(0, 20)} ${query}`;
        assert.deepEqual(
          answer,
          { status: 200, length: query ? null : String(file.length), size: file.length, sha256 },
          label,
        );
      }
    }
  });

  // The answer has begun, so the page sees a failed read rather than a 502.
  it("ends a streamed body that breaks off with an error the page sees", async () => {
    const base = await open().execute<string>("return window.__VELTRANE_HOST__.mediaBase;");
    for (const query of ["?break=1048576", "?chunked&break=1048576"]) {
      for (const origin of ["media://localhost", base]) {
        const answer = await open().executeAsync<Digest>(fetchDigest, [`${origin}/large.bin${query}`]);
        const label = `${origin.slice(0, 20)} ${query}`;
        assert.ok("failed" in answer, `${label}: ${JSON.stringify(answer)}`);
        if (answer.status !== undefined) assert.equal(answer.status, 200, label);
      }
    }
  });

  it("plays a large MP4 file, streamed, in a video element through the loopback form", async () => {
    const base = await open().execute<string>("return window.__VELTRANE_HOST__.mediaBase;");
    const played = await open().executeAsync<Played>(playVideo, [`${base}/clip-large.mp4`, false]);
    assert.deepEqual(played, { ok: true, width: 320, height: 240 });
    const asked = (cdn?.requests ?? []).filter((r) => r.path === "/clip-large.mp4").map((r) => r.range ?? "-");
    // The whole file (no range, or an open-ended one from the start) is over the size answered whole.
    assert.ok(["-", "bytes=0-"].includes(asked[0] ?? ""), `the element first asked for: ${asked.join(", ")}`);
  });
});
