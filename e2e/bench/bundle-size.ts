// The gzip size of the JavaScript and CSS that the sign-in page loads and of the main
// chunk, beside the whole build's, measured in Debian's Chromium against the built UI;
// and a check that the main chunk holds none of the libraries that only some screens use.
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

import { launchChromium } from "../support/browser.ts";
import { serveStatic } from "../support/stack.ts";

const dist = resolve(process.argv[2] ?? "dist");
const gzipped = (bytes: Buffer) => gzipSync(bytes, { level: 9 }).length;
const isCode = (name: string) => /\.(m?js|css)$/.test(name);
const kib = (bytes: number) => `${(bytes / 1000).toFixed(1)} KB (${(bytes / 1024).toFixed(1)} KiB)`;

// A text each library carries in every build of it, and the files it is checked against,
// so that a marker that no longer matches its library is noticed here rather than missed.
const ON_DEMAND_LIBRARIES = [
  { name: "hls.js", marker: "Illegal hls.js config", builds: ["hls.js/dist/hls.js", "hls.js/dist/hls.mjs"] },
  { name: "pdf.js", marker: "application/pdfjs", builds: ["pdfjs-dist/build/pdf.mjs", "pdfjs-dist/legacy/build/pdf.mjs"] },
  { name: "tus-js-client", marker: "tus: unsupported protocol ", builds: ["tus-js-client/lib.esm/upload.js", "tus-js-client/dist/tus.min.js"] },
] as const;

const require = createRequire(import.meta.url);
for (const { name, marker, builds } of ON_DEMAND_LIBRARIES) {
  for (const build of builds) {
    if (!readFileSync(require.resolve(build), "utf8").includes(marker)) {
      throw new Error(`The marker of ${name} is not in ${build}: choose another text`);
    }
  }
}

const entryPage = readFileSync(join(dist, "index.html"), "utf8");
const mainPath = /<script type="module"[^>]*\ssrc="([^"]+\.js)"/.exec(entryPage)?.[1];
if (!mainPath) throw new Error("index.html loads no module script");
const mainChunk = readFileSync(join(dist, mainPath));

const ui = await serveStatic(dist);
const browser = await launchChromium();
const loaded = new Set<string>();
try {
  const page = await browser.newPage();
  page.on("response", (response) => {
    const path = new URL(response.url()).pathname;
    if (isCode(path)) loaded.add(path);
  });
  await page.goto(new URL("#/login", ui.url).href);
  await page.waitForLoadState("networkidle");
  await page.locator("form, input").first().waitFor({ timeout: 15_000 });
} finally {
  await browser.close();
  ui.server.closeAllConnections();
  ui.server.close();
}

const signIn = [...loaded].reduce((sum, path) => sum + gzipped(readFileSync(join(dist, path))), 0);
const all = readdirSync(join(dist, "assets"))
  .filter(isCode)
  .reduce((sum, name) => sum + gzipped(readFileSync(join(dist, "assets", name))), 0);
const mainSize = gzipped(mainChunk);
const mainText = mainChunk.toString("utf8");
const inMain = ON_DEMAND_LIBRARIES.filter(({ marker }) => mainText.includes(marker)).map(({ name }) => name);

console.log("UI bundle, gzip -9 (baseline: all JavaScript and CSS of the build; goal for the sign-in page: at most 150 KB)");
console.log(`  sign-in page: ${kib(signIn)} in ${loaded.size} files; whole build: ${kib(all)}; ratio ${(signIn / all).toFixed(2)}`);
console.log(`  main chunk ${mainPath}: ${kib(mainSize)}; ratio to the whole build ${(mainSize / all).toFixed(2)}`);
console.log(
  `  loaded on demand, not in the main chunk: ${ON_DEMAND_LIBRARIES.map(({ name }) => `${name} ${inMain.includes(name) ? "NO (in the main chunk)" : "yes"}`).join(", ")}`,
);
if (inMain.length > 0) process.exitCode = 1;
