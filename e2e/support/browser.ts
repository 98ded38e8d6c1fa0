// Debian's Chromium driven by playwright-core (no browser is downloaded).
import { chromium, type Browser, type BrowserContextOptions, type Page } from "playwright-core";

/**
 * Pages see the users' zone, whatever the machine's. A test that needs a fixed
 * moment sets it with the context's or page's `clock` (Playwright's clock control).
 */
export const BROWSER_TIME_ZONE = "Asia/Ho_Chi_Minh";

/** Every context and page of the browser is in `BROWSER_TIME_ZONE` unless its options name another zone. */
function inTimeZone(browser: Browser): Browser {
  const newContext = browser.newContext.bind(browser);
  const newPage = browser.newPage.bind(browser);
  const withZone = (options: BrowserContextOptions = {}) => ({ timezoneId: BROWSER_TIME_ZONE, ...options });
  browser.newContext = (options) => newContext(withZone(options));
  browser.newPage = (options) => newPage(withZone(options));
  return browser;
}

export async function launchChromium(): Promise<Browser> {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--autoplay-policy=no-user-gesture-required",
    ],
  });
  return inTimeZone(browser);
}

/** Waits until the page's hash route is `hash`. */
export async function waitForHash(page: Page, hash: string): Promise<void> {
  await page.waitForFunction((expected) => window.location.hash === expected, hash);
}
