// A user signs in through the screens, chooses a space and collapses the side navigation; after
// closing the window and starting it again, the same session, space and navigation come back.
// WebDriver sessions keep page storage in memory only, so the window runs on its own and a page
// script (development builds) plays the user, reporting what it sees to a loopback server.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import type { FastifyInstance } from "fastify";

import { buildServer } from "../../devserver/src/app.ts";
import { waitFor } from "./desktop-flows.ts";
import { listenForPageReports, startWithPageScript, type PageReports } from "./page-script.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const apiPort = Number(process.env.VELTRANE_API_PORT ?? 8787); // the port the built-in UI talks to
const EMAIL = "gv.sua@veltrane.test"; // a teacher in two workspaces
const PASSWORD = "Veltrane@123";
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-session-"));

interface Seen {
  route: string;
  space: string;
  navigation: string | null;
  error?: string;
}

/** Page-script helpers: waiting for the screen, typing as React sees it, clicking, reporting. */
const HELPERS = `
  const until = async (probe, what) => {
    for (let i = 0; i < 300; i += 1) {
      const value = probe();
      if (value) return value;
      await new Promise((done) => setTimeout(done, 100));
    }
    throw new Error("timed out waiting for " + what);
  };
  const type = (element, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const byLabel = (label) => document.querySelector('[aria-label="' + label + '"]');
  const seen = () => ({
    route: location.hash.slice(1) || "/",
    space: byLabel("Đổi không gian")?.textContent ?? "",
    navigation: document.querySelector("#side-navigation")?.getAttribute("data-state") ?? null,
  });
`;

describe("a signed-in session across restarts of the window", () => {
  let api: FastifyInstance | undefined;
  let reports: PageReports | undefined;

  before(async () => {
    api = await buildServer({
      dbPath: join(dataHome, "devserver.sqlite"),
      port: apiPort,
      host: "127.0.0.1",
      devRoutes: true,
      seed: { demoPassword: PASSWORD },
    });
    reports = await listenForPageReports();
  });

  after(async () => {
    reports?.close();
    await api?.close();
  });

  /** Starts the window with `play` as what the user does, waits for its report, and closes the window. */
  const run = async (play: string): Promise<Seen> => {
    const origin = reports?.origin ?? "";
    const already = reports?.received.length ?? 0;
    const script = `(async () => {
      ${HELPERS}
      const report = (body) => fetch("${origin}", { method: "POST", body: JSON.stringify(body) });
      try {
        ${play}
        await report(seen());
      } catch (error) {
        await report({ ...seen(), error: String(error) });
      }
    })();`;
    const app = startWithPageScript(binary, script, { XDG_DATA_HOME: dataHome });
    const ended = new Promise<number | null>((done) => app.once("exit", done));
    const found = await waitFor(() => reports?.received[already], "the page's report");
    execFileSync(resolve("e2e/support/close-window.py"), [String(app.pid)]);
    assert.equal(await ended, 0);
    return JSON.parse(found.body) as Seen;
  };

  it("comes back with the same session, space and collapsed side navigation", async () => {
    const first = await run(`
      type(await until(() => document.querySelector('input[autocomplete="username"]'), "the sign-in form"), "${EMAIL}");
      type(document.querySelector('input[autocomplete="current-password"]'), "${PASSWORD}");
      document.querySelector('button[type="submit"]').click();
      await until(() => location.hash.startsWith("#/verify"), "the code page");
      const outbox = await (await fetch("http://127.0.0.1:${apiPort}/api/v1/dev/outbox?to=${encodeURIComponent(EMAIL)}")).json();
      const code = /\\b(\\d{6})\\b/.exec(outbox.data[0]?.body ?? "")?.[1];
      type(await until(() => document.querySelector('input[autocomplete="one-time-code"]'), "the code field"), code);
      (await until(() => byLabel("Đổi không gian"), "the space switcher")).click();
      const other = await until(
        () => [...document.querySelectorAll('[role="menuitemradio"][aria-checked="false"]')].find((item) => item.textContent.includes("Sao Mai")),
        "the other workspace in the menu",
      );
      other.click();
      await until(() => seen().space.includes("Sao Mai"), "the chosen workspace");
      (await until(() => byLabel("Bật/tắt thanh điều hướng"), "the navigation toggle")).click();
      await until(() => seen().navigation === "collapsed", "the collapsed navigation");
    `);
    assert.equal(first.error, undefined);
    assert.match(first.space, /Sao Mai/);
    assert.equal(first.navigation, "collapsed");

    const second = await run(`
      await until(() => seen().space !== "" && seen().navigation !== null, "the shell");
    `);
    assert.deepEqual(second, first, "the same screen, space and navigation after the restart");
  });
});
