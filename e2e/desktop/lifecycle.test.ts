// The window's life: a restart writes every pending store change first, a crashed page comes
// back at its route, and closing the window lets the page's handlers run.
import assert from "node:assert/strict";
import { execFileSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { waitFor } from "./desktop-flows.ts";
import { listenForPageReports, startWithPageScript, type PageReports } from "./page-script.ts";
import { openDesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const closeWindow = resolve("e2e/support/close-window.py");

const pids = (pattern: string): number[] => {
  try {
    return execFileSync("pgrep", ["-f", pattern], { encoding: "utf8" }).trim().split("\n").map(Number);
  } catch {
    return [];
  }
};

describe("the window's life", () => {
  const cleanups: (() => unknown)[] = [];
  after(async () => {
    for (const cleanup of cleanups.reverse()) await cleanup();
  });

  it("writes a pending store change before restarting, and the new process starts", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "veltrane-restart-"));
    process.env.XDG_DATA_HOME = dataHome;
    const desktop = await openDesktopWindow(binary);
    cleanups.push(() => desktop.close());
    const before = pids(`^${binary}`);
    const outcome = await desktop.session.executeAsync<unknown>(`
      const done = arguments[0];
      const host = window.__VELTRANE_HOST__;
      host.invoke("plugin:store|load", { path: "device.json" })
        .then((rid) => host.invoke("plugin:store|set", { rid, key: "deviceId", value: "kept-across-restart" }))
        .then(done, (e) => done(String(e)));`);
    assert.equal(outcome, null, "set, and waiting for its automatic save");
    // The window goes away with the restart: the call is made after this script has answered, but
    // the answer may still be on its way to the driver when the process ends.
    await desktop.session
      .execute('setTimeout(() => window.__VELTRANE_HOST__.invoke("plugin:process|restart", {}));')
      .catch(() => undefined);
    const file = join(dataHome, "com.veltrane.desktop", "device.json");
    const saved = await waitFor(
      () => existsSync(file) && (JSON.parse(readFileSync(file, "utf8")) as { deviceId?: string }),
      "device.json",
    );
    assert.equal(saved.deviceId, "kept-across-restart");
    const restarted = await waitFor(() => pids(`^${binary}`).find((pid) => !before.includes(pid)), "the new process");
    process.kill(restarted);
  });

  describe("a window with a page script", () => {
    let reports: PageReports | undefined;
    const origin = () => reports?.origin ?? "";
    const beacons = () => reports?.received.map((r) => r.path) ?? [];

    before(async () => {
      reports = await listenForPageReports();
    });

    let running: ChildProcess | undefined;
    // One window per user: the previous one ends before the next starts.
    const launch = async (pageScript: string): Promise<ChildProcess> => {
      if (running && running.exitCode === null && running.signalCode === null) {
        const ended = new Promise((done) => running?.once("exit", done));
        running.kill();
        await ended;
      }
      reports?.received.splice(0);
      const app = startWithPageScript(binary, pageScript, {
        XDG_DATA_HOME: mkdtempSync(join(tmpdir(), "veltrane-close-data-")),
      });
      cleanups.push(() => app.exitCode === null && app.kill());
      running = app;
      return app;
    };

    // The page's own guards: a form with unsaved edits asks before leaving; an exam sends its
    // answers when the page goes.
    const start = async (unsaved: boolean): Promise<ChildProcess> => {
      const app = await launch(`
        let agreed = false;
        window.addEventListener("veltrane:window-closing", () => { agreed = true; });
        window.addEventListener("beforeunload", (event) => {
          navigator.sendBeacon("${origin()}/beforeunload" + (agreed ? "-after-agreeing" : ""));
          if (${unsaved} && !agreed) { event.preventDefault(); event.returnValue = ""; }
        });
        window.addEventListener("pagehide", () => navigator.sendBeacon("${origin()}/pagehide"));
        fetch("${origin()}/ready", { method: "POST" });`);
      await waitFor(() => beacons().includes("/ready"), "the page");
      // A click gives the page the user activation that a leave warning needs.
      const window = await waitFor(
        () => execFileSync("xdotool", ["search", "--pid", String(app.pid), "--name", "Veltrane"], { encoding: "utf8" }).trim().split("\n")[0],
        "the window",
      );
      execFileSync("xdotool", ["mousemove", "--window", window, "200", "200", "click", "1"]);
      return app;
    };

    after(() => reports?.close());

    it("shows the same route again after the web process crashes", async () => {
      await launch(`(() => {
        if (location.hash !== "#/register") location.hash = "#/register";
        const load = Math.random().toString(36).slice(2);
        const shown = () => document.querySelector("form input")
          ? fetch("${origin()}/shown?load=" + load + "&at=" + encodeURIComponent(location.hash), { method: "POST" })
          : setTimeout(shown, 50);
        shown();
      })();`);
      const first = await waitFor(() => beacons().find((b) => b.startsWith("/shown")), "the registration form");
      const webProcesses = pids("WebKitWebProcess");
      assert.ok(webProcesses.length > 0, "a web process runs");
      for (const pid of webProcesses) process.kill(pid, "SIGKILL");
      const again = await waitFor(() => beacons().find((b) => b.startsWith("/shown") && b !== first), "the form again");
      assert.match(again, /&at=%23%2Fregister$/);
    });

    it("lets the page's handlers run and ends the process", async () => {
      const app = await start(false);
      const ended = new Promise<number | null>((done) => app.once("exit", done));
      execFileSync(closeWindow, [String(app.pid)]);
      assert.equal(await ended, 0);
      // Asked once; then told the window is closing, the page unloads and its handlers run.
      assert.deepEqual(beacons().filter((b) => b !== "/ready"), ["/beforeunload", "/beforeunload-after-agreeing", "/pagehide"]);
    });

    it("asks the page first, so unsaved changes can keep it open", async () => {
      const app = await start(true);
      execFileSync(closeWindow, [String(app.pid)]);
      await waitFor(() => beacons().includes("/beforeunload"), "the page's leave handler");
      assert.equal(app.exitCode, null, "the window stays while the page asks");
      assert.ok(!beacons().includes("/pagehide"));
    });
  });
});
