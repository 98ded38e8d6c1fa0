// Screenshots and accessibility checks of a page as it is shown.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";

import AxeBuilder from "@axe-core/playwright";
import type { Page } from "playwright-core";

const ARTIFACTS = process.env.ARTIFACTS_DIR ?? "artifacts/e2e";

/** Saves a PNG of the page under the artifacts folder and fails on serious or critical axe findings. */
export async function captureAndCheck(page: Page, name: string): Promise<void> {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`), fullPage: true });
  const results = await new AxeBuilder({ page }).analyze();
  const severe = results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  assert.deepEqual(severe, [], `${name}: accessibility violations`);
}
