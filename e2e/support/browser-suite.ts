// The set-up of a browser suite: a fresh stack and one Chromium for the whole `describe`,
// and every context the suite opens closed at its end.
import { after, before } from "node:test";

import type { Browser, BrowserContext } from "playwright-core";

import { launchChromium } from "./browser.ts";
import { startStack, type Stack } from "./stack.ts";

export interface BrowserSuite {
  /** Both are there from the suite's `before` on. */
  readonly stack: Stack;
  readonly browser: Browser;
  /** The contexts to close when the suite ends. */
  readonly contexts: BrowserContext[];
}

/** Call inside a `describe`: starts the stack and the browser before its tests and stops them after. */
export function browserSuite(): BrowserSuite {
  let stack: Stack;
  let browser: Browser;
  const contexts: BrowserContext[] = [];

  before(async () => {
    stack = await startStack();
    browser = await launchChromium();
  });
  after(async () => {
    for (const context of contexts) await context.close();
    await browser.close();
    await stack.stop();
  });

  return {
    get stack() {
      return stack;
    },
    get browser() {
      return browser;
    },
    contexts,
  };
}
