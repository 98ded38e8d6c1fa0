// Signs a demo account in through the API (password step, mailed code, code step) and
// hands the session to a browser context the way the UI stores it.
import type { BrowserContext } from "playwright-core";

import { DEMO_PASSWORD, type Stack } from "../../support/stack.ts";

const DEVICE = { deviceType: "desktop", deviceName: "Shell browser test", deviceId: "0f5c8d2e-1b7a-4c3e-9a61-2d4b6f8e0a13" };

export type StoredSession = Record<string, unknown>;

async function post(stack: Stack, path: string, body: unknown): Promise<unknown> {
  const response = await fetch(`${stack.apiOrigin}/api/v1${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  const answer = (await response.json()) as { data?: unknown; message?: string };
  if (!response.ok) throw new Error(`${path} answered ${response.status}: ${answer.message ?? ""}`);
  return answer.data;
}

export async function signInThroughApi(stack: Stack, email: string): Promise<StoredSession> {
  await post(stack, "/auth/sessions", { ...DEVICE, email, password: DEMO_PASSWORD });
  const otp = await stack.latestCode(email);
  return (await post(stack, "/auth/sessions/verify-otp", { ...DEVICE, email, otp })) as StoredSession;
}

export interface Seed {
  readonly session?: StoredSession;
  readonly space?: { mode: "platform" | "workspace" | "personal"; orgId?: string };
  readonly theme?: "light" | "dark";
}

/**
 * Puts the session (and optionally a space and a theme) into local storage before the
 * UI's first start in each tab; later reloads keep whatever the UI stored since.
 */
export async function seedStorage(context: BrowserContext, seed: Seed): Promise<void> {
  const entries: [string, string][] = [];
  if (seed.session) entries.push(["vt.session", JSON.stringify(seed.session)]);
  if (seed.space) entries.push(["vt.space", JSON.stringify(seed.space)]);
  if (seed.theme) entries.push(["vt.theme", seed.theme]);
  await context.addInitScript((items: [string, string][]) => {
    if (sessionStorage.getItem("seeded") !== null) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of items) localStorage.setItem(key, value);
  }, entries);
}
