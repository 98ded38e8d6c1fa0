// The real desktop executable in a real window, driven through WebDriver: the entry page,
// the command bridge, the key-value store files and client-side routes after a reload.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const artifacts = resolve(process.env.ARTIFACTS_DIR ?? "artifacts/desktop");
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-desktop-"));
process.env.XDG_DATA_HOME = dataHome; // inherited by the driver and the application
const storeFolder = join(dataHome, "com.veltrane.desktop");

const invoke = `
  const [command, args, done] = arguments;
  window.__VELTRANE_HOST__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error: String(error && error.message) }));`;

const rendered = `
  const done = arguments[0];
  const check = () => document.getElementById("root")?.childElementCount ? done(true) : setTimeout(check, 50);
  check();`;

type Outcome = { ok: true; value: unknown } | { ok: false; error: string };

describe("desktop window", () => {
  let desktop: DesktopWindow | undefined;
  const open = (): DesktopSession => {
    if (!desktop) throw new Error("no desktop window");
    return desktop.session;
  };
  const call = (command: string, args: Record<string, unknown> = {}) =>
    open().executeAsync<Outcome>(invoke, [command, args]);

  before(async () => {
    mkdirSync(artifacts, { recursive: true });
    desktop = await openDesktopWindow(binary);
  });

  after(async () => {
    await desktop?.close();
  });

  it("shows the built-in entry page with its bridge in place before page scripts", async () => {
    assert.equal(await open().title(), "desktop");
    assert.match(await open().url(), /^app:\/\/localhost\//);
    const bridge = await open().execute<{ type: string; platform: string; hasRoot: boolean }>(
      `return { type: typeof window.__VELTRANE_HOST__.invoke, platform: window.__VELTRANE_HOST__.platform,
                hasRoot: document.getElementById("root") !== null };`,
    );
    assert.deepEqual(bridge, { type: "function", platform: "linux", hasRoot: true });
    assert.equal(await open().executeAsync<boolean>(rendered), true, "the UI mounts into #root");
    writeFileSync(join(artifacts, "entry-page.png"), await open().screenshot());
  });

  it("answers greet and refuses what it does not know", async () => {
    const greeting = await call("greet", { name: "Ada" });
    assert.ok(greeting.ok);
    assert.match(String(greeting.value), /Ada/);

    assert.deepEqual(await call("greet", { name: 7 }), {
      ok: false,
      error: "invalid args `name` for command `greet`: expected a string",
    });
    assert.deepEqual(await call("plugin:fs|read_file", { path: "/etc/passwd" }), {
      ok: false,
      error: "command plugin:fs|read_file not found",
    });
    assert.deepEqual(await call("set_capture_protection", { enabled: true }), {
      ok: false,
      error: "window is not an AppKit window",
    });
  });

  it("keeps store values in a JSON file of the data folder", async () => {
    const loaded = await call("plugin:store|load", { path: "device.json" });
    assert.ok(loaded.ok);
    const rid = loaded.value;
    assert.deepEqual(await call("plugin:store|set", { rid, key: "deviceId", value: "desktop-test-id" }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await call("plugin:store|get", { rid, key: "deviceId" }), {
      ok: true,
      value: ["desktop-test-id", true],
    });
    assert.deepEqual(await call("plugin:store|save", { rid }), { ok: true, value: null });
    const saved = JSON.parse(readFileSync(join(storeFolder, "device.json"), "utf8")) as Record<string, unknown>;
    assert.equal(saved.deviceId, "desktop-test-id");

    const escaped = await call("plugin:store|load", { path: "../outside.json" });
    assert.equal(escaped.ok, false);
  });

  it("remembers a password in the desktop keyring, keyed by the lower-cased e-mail", async () => {
    const service = "com.veltrane.desktop";
    const set = await call("plugin:credentials|set", { service, account: " Hoa@Example.VN ", secret: "mật-khẩu" });
    assert.deepEqual(set, { ok: true, value: null });
    assert.deepEqual(await call("plugin:credentials|get", { service, account: "hoa@example.vn" }), {
      ok: true,
      value: "mật-khẩu",
    });
    assert.deepEqual(await call("plugin:credentials|delete", { service, account: "hoa@example.vn" }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await call("plugin:credentials|get", { service, account: "hoa@example.vn" }), {
      ok: true,
      value: null,
    });
    const foreign = await call("plugin:credentials|get", { service: "other.app", account: "hoa@example.vn" });
    assert.equal(foreign.ok, false);
  });

  it("answers a reload at a client-side route with the entry page", async () => {
    // A deep path is answered with the entry page, whose router then takes over.
    await open().navigate("app://localhost/learn/12/lectures/7");
    await open().refresh();
    assert.ok((await open().url()).startsWith("app://localhost/learn/12/lectures/7"));
    assert.equal(await open().title(), "desktop");
    assert.equal(await open().executeAsync<boolean>(rendered), true, "the UI mounts");

    // A route of the UI survives a reload and shows its screen again.
    await open().navigate("app://localhost/index.html#/register");
    await open().refresh();
    assert.ok((await open().url()).endsWith("#/register"));
    const form = await open().executeAsync<boolean>(`
      const done = arguments[0];
      const check = () => document.querySelector("form input") ? done(true) : setTimeout(check, 50);
      check();`);
    assert.equal(form, true, "the registration form is shown again");
    const greeting = await call("greet", { name: "Ada" });
    assert.equal(greeting.ok, true, "the bridge is there again after the reload");
    writeFileSync(join(artifacts, "client-route-after-reload.png"), await open().screenshot());
  });
});
