// The built UI in Chromium against a fresh dev server: the entry page starts and mounts.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import type { Browser } from "playwright-core";

import { BROWSER_TIME_ZONE, launchChromium } from "../support/browser.ts";
import { startStack, type Stack } from "../support/stack.ts";

describe("UI in a browser", () => {
  let stack: Stack | undefined;
  let browser: Browser | undefined;

  before(async () => {
    stack = await startStack();
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  it("serves the entry page, mounts the UI and reloads at a client-side route", async () => {
    if (!browser || !stack) throw new Error("not started");
    const page = await browser.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(stack.uiUrl);
    assert.equal(await page.title(), "desktop");
    // The page's local time is that zone's, in winter and in summer.
    const inZone = await page.evaluate(
      (zone) =>
        [Date.UTC(2026, 0, 15, 12), Date.UTC(2026, 6, 15, 12)].every((instant) => {
          const date = new Date(instant);
          return date.toLocaleString("en-US") === date.toLocaleString("en-US", { timeZone: zone });
        }),
      BROWSER_TIME_ZONE,
    );
    assert.equal(inZone, true);
    await page.locator("#root > *").first().waitFor();
    await page.goto(new URL("learn/1/lectures/2", stack.uiUrl).href);
    await page.locator("#root > *").first().waitFor();
    assert.deepEqual(errors, []);
  });
});
