// What the page keeps survives closing the window and starting it again: its local storage
// (the session, the chosen space, the query cache) and its cookies (the side navigation's state).
// WebDriver sessions keep page storage in memory only, so the window runs on its own with a page
// script (development builds) that reports what it finds to a loopback server of the test.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { waitFor } from "./desktop-flows.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-state-"));

interface Found {
  session: string | null;
  space: string | null;
  cookies: string;
}

describe("state across restarts of the window", () => {
  const reports: Found[] = [];
  let origin = "";
  let close: (() => void) | undefined;

  before(async () => {
    const server = createServer((req, res) => {
      let body = "";
      req.on("data", (chunk: Buffer) => (body += chunk.toString()));
      req.on("end", () => {
        res.writeHead(204, { "Access-Control-Allow-Origin": "*" }).end();
        reports.push(JSON.parse(body) as Found);
      });
    });
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    close = () => server.close();
  });

  after(() => close?.());

  // Starts the window, lets its page script run, then closes it as the user does.
  const run = async (pageScript: string): Promise<Found> => {
    const script = join(mkdtempSync(join(tmpdir(), "veltrane-page-")), "page.js");
    writeFileSync(script, pageScript);
    const seen = reports.length;
    const app = spawn(binary, [], { env: { ...process.env, XDG_DATA_HOME: dataHome, VELTRANE_PAGE_SCRIPT: script } });
    const ended = new Promise<number | null>((done) => app.once("exit", done));
    const found = await waitFor(() => reports[seen], "the page's report");
    execFileSync(resolve("e2e/support/close-window.py"), [String(app.pid)]);
    assert.equal(await ended, 0);
    return found;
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
