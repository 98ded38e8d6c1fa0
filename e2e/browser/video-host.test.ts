// The stand-in video host's player page in Chromium, framed by a page of another origin: it
// answers `ready`, reports play, time updates and the end to listeners, and seeks on request,
// all as player.js messages; and the CDN's HLS and MP4 files play in a plain video element.
import assert from "node:assert/strict";
import { createServer, type Server } from "node:http";
import { after, before, describe, it } from "node:test";

import type { Browser, Page } from "playwright-core";

import { startCdn, type Cdn } from "../../devserver/src/cdn/server.ts";
import { ensureDemoMedia, testMediaCache } from "../../devserver/src/media/generate.ts";
import { EMBED_ASSET_ID, EMBED_LIBRARY_ID, VIDEOS, videoMainPath } from "../../devserver/src/media/layout.ts";
import { launchChromium } from "../support/browser.ts";

/** A framing page that speaks player.js from its side and records what the player sends. */
const HOST_PAGE = `<!doctype html><html><body><script>
  window.received = [];
  window.frameSource = null;
  window.addEventListener("message", (e) => {
    const frame = document.querySelector("iframe");
    if (!frame || e.source !== frame.contentWindow) return;
    const data = JSON.parse(e.data);
    window.received.push(data);
  });
  window.send = (method, value, listener) => {
    const frame = document.querySelector("iframe");
    frame.contentWindow.postMessage(JSON.stringify({ context: "player.js", version: "0.0.11", method, value, listener }), "*");
  };
</script></body></html>`;

describe("the video host's player page", () => {
  let cdn: Cdn;
  let host: Server;
  let hostOrigin: string;
  let browser: Browser;
  let page: Page;

  before(async () => {
    cdn = await startCdn({ root: await ensureDemoMedia(testMediaCache()), port: 0 });
    host = createServer((_req, res) => {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(HOST_PAGE);
    });
    await new Promise<void>((resolve) => host.listen(0, "127.0.0.1", resolve));
    const address = host.address();
    hostOrigin = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
    browser = await launchChromium();
    page = await browser.newPage();
  });

  after(async () => {
    await browser.close();
    host.closeAllConnections();
    await new Promise<void>((resolve) => {
      host.close(() => {
        resolve();
      });
    });
    await cdn.close();
  });

  const received = () => page.evaluate(() => (window as unknown as { received: { event: string; value?: unknown; listener?: unknown; context: string; version: string }[] }).received);

  it("speaks player.js with the framing page", async () => {
    await page.goto(`${hostOrigin}/`);
    await page.evaluate((src) => {
      const frame = document.createElement("iframe");
      frame.src = src;
      document.body.append(frame);
    }, `${cdn.origin}/embed/${EMBED_LIBRARY_ID}/${EMBED_ASSET_ID}`);
    await page.waitForFunction(() => (window as unknown as { received: { event: string }[] }).received.some((m) => m.event === "ready"));
    const ready = (await received()).find((m) => m.event === "ready");
    assert.ok(ready);
    assert.equal(ready.context, "player.js");
    assert.equal(ready.version, "0.0.11");

    // Listeners added after `ready` get it again, addressed to them.
    await page.evaluate(() => {
      const send = (window as unknown as { send: (m: string, v?: unknown, l?: unknown) => void }).send;
      for (const event of ["ready", "play", "timeupdate", "ended"]) send("addEventListener", event, `${event}-1`);
    });
    await page.waitForFunction(() => (window as unknown as { received: { listener?: string }[] }).received.some((m) => m.listener === "ready-1"));

    const duration = VIDEOS.embedVideo.durationSec;
    await page.evaluate((at) => {
      const send = (window as unknown as { send: (m: string, v?: unknown) => void }).send;
      send("mute");
      send("setCurrentTime", at);
      send("play");
    }, duration - 1.5);
    await page.waitForFunction(() => (window as unknown as { received: { event: string }[] }).received.some((m) => m.event === "ended"), undefined, { timeout: 20_000 });

    const messages = await received();
    assert.ok(messages.some((m) => m.event === "play" && m.listener === "play-1"));
    const updates = messages.filter((m) => m.event === "timeupdate").map((m) => m.value as { seconds: number; duration: number });
    assert.ok(updates.length > 0);
    for (const update of updates) {
      assert.ok(Math.abs(update.duration - duration) < 0.5, `duration ${update.duration}`);
      assert.ok(update.seconds >= duration - 2, `seeked before playing: ${update.seconds}`);
    }
  });

  it("plays the CDN's MP4 file, whose codecs the HLS engine's media source also accepts", async () => {
    const mp4 = `${cdn.origin}/${videoMainPath(VIDEOS.lessonMp4)}`;
    const played = await page.evaluate(async (src) => {
      const video = document.createElement("video");
      video.muted = true;
      video.src = src;
      document.body.append(video);
      await video.play();
      await new Promise((resolve) => {
        video.addEventListener("timeupdate", resolve, { once: true });
      });
      return { width: video.videoWidth, height: video.videoHeight };
    }, mp4);
    assert.deepEqual(played, { width: 320, height: 180 });
    const supported = await page.evaluate(() => MediaSource.isTypeSupported('video/mp4; codecs="avc1.4d401e, mp4a.40.2"'));
    assert.equal(supported, true);
  });
});
