// What the page keeps survives closing the window and starting it again: its local storage
// (the session, the chosen space, the query cache) and its cookies (the side navigation's state).
// WebDriver sessions keep page storage in memory only, so the window runs on its own with a page
// script (development builds) that reports what it finds to a loopback server of the test.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { waitFor } from "./desktop-flows.ts";
import { listenForPageReports, startWithPageScript, type PageReports } from "./page-script.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-state-"));

interface Found {
  session: string | null;
  space: string | null;
  cookies: string;
}

describe("state across restarts of the window", () => {
  let reports: PageReports | undefined;
  let origin = "";

  before(async () => {
    reports = await listenForPageReports();
    origin = reports.origin;
  });

  after(() => reports?.close());

  // Starts the window, lets its page script run, then closes it as the user does.
  const run = async (pageScript: string): Promise<Found> => {
    const seen = reports?.received.length ?? 0;
    const app = startWithPageScript(binary, pageScript, { XDG_DATA_HOME: dataHome }, "pipe");
    const ended = new Promise<number | null>((done) => app.once("exit", done));
    const found = await waitFor(() => reports?.received[seen], "the page's report");
    execFileSync(resolve("e2e/support/close-window.py"), [String(app.pid)]);
    assert.equal(await ended, 0);
    return JSON.parse(found.body) as Found;
  };

  const report = `fetch("ORIGIN", { method: "POST", body: JSON.stringify({
    session: localStorage.getItem("vt.session"), space: localStorage.getItem("vt.space"), cookies: document.cookie }) });`;

  it("keeps local storage and lasting cookies, and drops session cookies", async () => {
    const first = await run(`
      localStorage.setItem("vt.session", JSON.stringify({ refreshToken: "kept" }));
      localStorage.setItem("vt.space", JSON.stringify({ mode: "workspace", orgId: "org-2" }));
      document.cookie = "sidebar_state=false; path=/; max-age=604800; SameSite=Lax";
      document.cookie = "until-closed=1; path=/";
      document.cookie = "expired=1; max-age=60";
      document.cookie = "expired=; max-age=0";
      ${report.replace("ORIGIN", origin)}`);
    assert.deepEqual(first, {
      session: '{"refreshToken":"kept"}',
      space: '{"mode":"workspace","orgId":"org-2"}',
      cookies: "until-closed=1; sidebar_state=false",
    });

    const second = await run(report.replace("ORIGIN", origin));
    assert.deepEqual(second, { ...first, cookies: "sidebar_state=false" });
  });
});
