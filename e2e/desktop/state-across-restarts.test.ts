// What a user set up survives closing the window and starting it again: the session, the chosen
// space and the collapsed side navigation (a cookie of the app's own scheme).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import type { FastifyInstance } from "fastify";

import { buildServer } from "../../devserver/src/app.ts";
import { signIn, waitFor } from "./desktop-flows.ts";
import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const apiPort = Number(process.env.VELTRANE_API_PORT ?? 8787); // the port the built-in UI talks to
const PASSWORD = "Veltrane@123";
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-state-"));

interface Kept {
  refreshToken: string;
  space: string | null;
  sidebar: boolean;
}

const kept = `
  const session = JSON.parse(localStorage.getItem("vt.session") || "null");
  return { refreshToken: session && session.refreshToken, space: localStorage.getItem("vt.space"),
           sidebar: document.cookie.includes("sidebar_state=false") };`;

describe("state across restarts of the window", () => {
  let api: FastifyInstance | undefined;
  let desktop: DesktopWindow | undefined;
  const open = (): DesktopSession => {
    if (!desktop) throw new Error("no desktop window");
    return desktop.session;
  };

  before(async () => {
    api = await buildServer({
      dbPath: join(dataHome, "devserver.sqlite"),
      port: apiPort,
      host: "127.0.0.1",
      devRoutes: true,
      seed: { demoPassword: PASSWORD },
    });
    process.env.XDG_DATA_HOME = dataHome;
    desktop = await openDesktopWindow(binary);
  });

  after(async () => {
    await desktop?.close();
    await api?.close();
  });

  it("keeps the session, the chosen space and the collapsed navigation", async () => {
    // A teacher of two organisations: two workspaces to choose between.
    await signIn(open(), { email: "gv.sua@veltrane.test", password: PASSWORD }, apiPort);
    const first = await open().execute<string | null>('return localStorage.getItem("vt.space");');
    await open().click(`button[aria-label="Đổi không gian"]`);
    await open().click('[role="menuitemradio"][aria-checked="false"]:not([disabled])');
    await waitFor(
      async () => (await open().execute<string | null>('return localStorage.getItem("vt.space");')) !== first,
      "the other space",
    );
    await open().click(`button[aria-label="Bật/tắt thanh điều hướng"]`);
    const before = await waitFor(async () => {
      const state = await open().execute<Kept>(kept);
      return state.sidebar && state;
    }, "the collapsed navigation");

    // Close the window as the user does, and start it again.
    const [app] = execFileSync("pgrep", ["-f", `^${binary} --automation`], { encoding: "utf8" }).trim().split("\n");
    execFileSync(resolve("e2e/support/close-window.py"), [app]);
    await waitFor(() => {
      try {
        process.kill(Number(app), 0);
        return false;
      } catch {
        return true;
      }
    }, "the window to close");
    await desktop?.close();
    desktop = await openDesktopWindow(binary);

    await open().navigate("app://localhost/index.html#/");
    const after = await waitFor(async () => {
      const state = await open().execute<Kept>(kept);
      return state.refreshToken && state;
    }, "the restored session");
    assert.deepEqual(after, before);
    const collapsed = await open().execute<string | null>(
      `return document.querySelector('button[aria-label="Bật/tắt thanh điều hướng"]')?.getAttribute("aria-expanded") ?? null;`,
    );
    assert.equal(collapsed, "false", "the navigation opens collapsed");
  });
});
