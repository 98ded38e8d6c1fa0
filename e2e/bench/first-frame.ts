// Time to the first video frame in the desktop window, through the host's media proxy against
// straight from the CDN, for an HLS stream (hls.js, as the app plays it) and an MP4 file. Both
// are measured in the same window, alternating, against the same loopback CDN. Prints ratios.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";

import { HLS_PLAYLIST, MP4_FILE, VIDEOS } from "../../devserver/src/media/layout.ts";
import { listenForPageReports, startWithPageScript } from "../desktop/page-script.ts";
import { startMediaCdn } from "../support/stack.ts";

const binary = resolve(process.argv[2] ?? "build/host/veltrane");
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

const require = createRequire(import.meta.url);
const hlsSource = readFileSync(require.resolve("hls.js/dist/hls.min.js"), "utf8");

const media = await startMediaCdn();
const reports = await listenForPageReports();
const paths = { hls: `/${VIDEOS.lessonHls.dir}/${HLS_PLAYLIST}`, mp4: `/${VIDEOS.lessonMp4.dir}/${MP4_FILE}` };

// Runs in the app's page: the media proxy's base comes from the host's bridge.
const script = `${hlsSource}
(async () => {
  const direct = ${JSON.stringify(media.cdn.origin)};
  const proxied = window.__VELTRANE_HOST__.mediaBase;
  const paths = ${JSON.stringify(paths)};
  const firstFrame = (kind, url) => new Promise((done, fail) => {
    const video = document.createElement("video");
    video.muted = true;
    document.body.append(video);
    const started = performance.now();
    let engine = null;
    const finish = (value) => { engine?.destroy(); video.remove(); value instanceof Error ? fail(value) : done(value); };
    video.addEventListener("loadeddata", () => finish(performance.now() - started), { once: true });
    video.addEventListener("error", () => finish(new Error(kind + " failed: " + url)), { once: true });
    if (kind === "hls") {
      engine = new Hls({ enableWorker: true });
      engine.on(Hls.Events.ERROR, (_event, data) => { if (data.fatal) finish(new Error("hls: " + data.details)); });
      engine.loadSource(url);
      engine.attachMedia(video);
    } else {
      video.src = url;
    }
  });
  const results = { hls: { proxy: [], direct: [] }, mp4: { proxy: [], direct: [] } };
  try {
    for (let run = 0; run < ${RUNS}; run += 1) {
      for (const kind of ["hls", "mp4"]) {
        // A fresh address each time, so no cache answers.
        results[kind].proxy.push(await firstFrame(kind, proxied + paths[kind] + "?run=p" + run));
        results[kind].direct.push(await firstFrame(kind, direct + paths[kind] + "?run=d" + run));
      }
    }
    await fetch(${JSON.stringify(reports.origin)}, { method: "POST", body: JSON.stringify(results) });
  } catch (error) {
    await fetch(${JSON.stringify(reports.origin)}, { method: "POST", body: JSON.stringify({ error: String(error) }) });
  }
})();`;

const app = startWithPageScript(binary, script, { VELTRANE_CDN_ORIGIN: media.cdn.origin });
try {
  const deadline = Date.now() + 120_000;
  while (reports.received.length === 0) {
    if (Date.now() > deadline) throw new Error("the window reported nothing");
    await new Promise((done) => setTimeout(done, 100));
  }
  const answer = JSON.parse(reports.received[0]?.body ?? "{}") as
    | { error: string }
    | Record<"hls" | "mp4", { proxy: number[]; direct: number[] }>;
  if ("error" in answer) throw new Error(answer.error);
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? NaN;
  console.log(`first video frame in the window, median of ${RUNS} (baseline: the same file straight from the CDN; goal <= 1.3)`);
  for (const kind of ["hls", "mp4"] as const) {
    const proxy = median(answer[kind].proxy);
    const direct = median(answer[kind].direct);
    console.log(`  ${kind}: proxy ${proxy.toFixed(0)} ms, direct ${direct.toFixed(0)} ms, ratio ${(proxy / direct).toFixed(2)}`);
  }
} finally {
  app.kill();
  reports.close();
  await media.cdn.close();
}
