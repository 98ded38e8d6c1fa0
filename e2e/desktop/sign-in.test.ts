// Signing in inside the real desktop window: the screens, the command bridge, the store
// files and the desktop keyring, against a dev server on the address the UI was built for.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import type { FastifyInstance } from "fastify";

import { buildServer } from "../../devserver/src/app.ts";
import { signIn, waitFor } from "./desktop-flows.ts";
import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const apiPort = Number(process.env.VELTRANE_API_PORT ?? 8787); // the port the built-in UI talks to
const EMAIL = "hv.an@veltrane.test";
const PASSWORD = "Veltrane@123";
const dataHome = mkdtempSync(join(tmpdir(), "veltrane-sign-in-"));
const storeFolder = join(dataHome, "com.veltrane.desktop");

describe("sign-in in the desktop window", () => {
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

  it("signs in with a code, keeps the device in its store file and the password in the keyring", async () => {
    const window = open();
    await signIn(window, { email: EMAIL, password: PASSWORD, remember: true }, apiPort);
    const session = await window.execute<string | null>('return localStorage.getItem("vt.session");');
    assert.match(session ?? "", /accessToken/);

    const device = await waitFor(() => {
      const file = join(storeFolder, "device.json");
      return existsSync(file) ? (JSON.parse(readFileSync(file, "utf8")) as { deviceId?: string }) : null;
    }, "device.json");
    assert.match(device.deviceId ?? "", /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);

    const remembered = await window.executeAsync<unknown>(`
      const done = arguments[0];
      window.__VELTRANE_HOST__.invoke("plugin:credentials|get", { service: "com.veltrane.desktop", account: "${EMAIL}" })
        .then(done, (e) => done("error: " + e.message));`);
    assert.equal(remembered, PASSWORD, "the password is in the keyring");
    const logins = await window.execute<string | null>('return localStorage.getItem("vt.remembered-logins");');
    assert.ok(logins !== null && logins.includes(EMAIL));
    assert.ok(!logins.includes(PASSWORD), "never in local storage");
  });
});
