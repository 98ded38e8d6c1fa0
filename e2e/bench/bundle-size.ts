// The gzip size of the JavaScript and CSS that the sign-in page loads, beside the whole
// build's, measured in Debian's Chromium against the built UI.
import { readFileSync, readdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

import { launchChromium } from "../support/browser.ts";
import { serveStatic } from "../support/stack.ts";

const dist = resolve(process.argv[2] ?? "dist");
const gzipped = (bytes: Buffer) => gzipSync(bytes, { level: 9 }).length;
const isCode = (name: string) => /\.(m?js|css)$/.test(name);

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
console.log("UI bundle, gzip -9 (baseline: all JavaScript and CSS of the build)");
console.log(
  `  sign-in page: ${(signIn / 1024).toFixed(1)} KiB in ${loaded.size} files; whole build: ${(all / 1024).toFixed(1)} KiB; ratio ${(signIn / all).toFixed(2)}`,
);
