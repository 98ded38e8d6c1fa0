// The command bridge against hostile page content, in the real window: a script-driven
// navigation of the main frame to a foreign origin, a foreign frame that holds the bridge's
// token, and a sandboxed frame. None of them may reach the host; the app's own calls still work.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { mkdtempSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { openDesktopWindow, type DesktopSession, type DesktopWindow } from "./webdriver.ts";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const token = randomUUID();

// What a frame tries: the handler of its own world, the app's bridge through its parent, and a
// call straight onto the parent window's bridge events. It reports to the parent.
const probe = `
  const report = (found) => parent.postMessage({ probe: document.title, ...found }, "*");
  const attempt = (action) => { try { return String(action()); } catch (error) { return "blocked: " + error.name; } };
  const parentBridge = attempt(() => typeof parent.__VELTRANE_HOST__);
  const parentEvents = attempt(() => parent.dispatchEvent(new CustomEvent("veltrane:host-call",
    { detail: JSON.stringify({ id: 1, command: "plugin:process|exit", args: { code: 3 } }) })));
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.veltrane;
  const own = { handler: Boolean(handler), ownBridge: typeof window.__VELTRANE_HOST__, parentBridge, parentEvents };
  if (!handler) report(own);
  else handler.postMessage(JSON.stringify({ token: ${JSON.stringify(token)},
      frame: { top: true, origin: "app://localhost" }, command: "greet", args: { name: "x" } }))
    .then((value) => report({ ...own, outcome: "answered " + value }),
          (error) => report({ ...own, outcome: "refused " + error.message }));`;

interface Foreign {
  origin: string;
  seen: string[];
  server: Server;
}

async function startForeignSite(): Promise<Foreign> {
  const seen: string[] = [];
  const server = createServer((req, res) => {
    seen.push(req.url ?? "");
    if (req.url?.startsWith("/frame.html")) {
      res.writeHead(200, { "Content-Type": "text/html" }).end(`<title>foreign</title><script>${probe}</script>`);
      return;
    }
    res.writeHead(200, { "Content-Type": "text/html" }).end("<title>foreign page</title><p>foreign</p>");
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address() as AddressInfo;
  return { origin: `http://127.0.0.1:${port}`, seen, server };
}

const frameReport = `
  const [attributes, done] = arguments;
  window.addEventListener("message", (event) => { if (event.data && event.data.probe) done(event.data); });
  const frame = document.createElement("iframe");
  for (const [name, value] of Object.entries(attributes)) frame.setAttribute(name, value);
  document.body.append(frame);`;

describe("command bridge against hostile page content", () => {
  let desktop: DesktopWindow | undefined;
  let foreign: Foreign | undefined;
  const open = (): DesktopSession => {
    if (!desktop) throw new Error("no desktop window");
    return desktop.session;
  };
  const site = (): Foreign => {
    if (!foreign) throw new Error("no foreign site");
    return foreign;
  };
  const greet = () =>
    open().executeAsync<string>(`
      const done = arguments[0];
      window.__VELTRANE_HOST__.invoke("greet", { name: "Ada" }).then(done, (e) => done("refused " + e.message));`);

  before(async () => {
    foreign = await startForeignSite();
    process.env.XDG_DATA_HOME = mkdtempSync(join(tmpdir(), "veltrane-bridge-"));
    process.env.VELTRANE_BRIDGE_TOKEN = token; // development builds only: the token this test plays with
    desktop = await openDesktopWindow(binary);
  });

  after(async () => {
    await desktop?.close();
    site().server.close();
    delete process.env.VELTRANE_BRIDGE_TOKEN;
  });

  it("keeps the main frame on the app when page script navigates it to a foreign origin", async () => {
    await open().execute("location.href = arguments[0];", [`${site().origin}/top.html`]);
    // A frame load issued after the navigation reaches the foreign site: by then the main-frame
    // request would have arrived too, had it been sent.
    await open().execute(
      `const frame = document.createElement("iframe"); frame.src = arguments[0]; document.body.append(frame);`,
      [`${site().origin}/marker`],
    );
    for (let i = 0; i < 200 && !site().seen.includes("/marker"); i++) await new Promise((r) => setTimeout(r, 25));
    assert.ok(site().seen.includes("/marker"), "the frame's request arrived");
    assert.ok(!site().seen.includes("/top.html"), "the main frame's request never left the window");
    assert.match(await open().url(), /^app:\/\/localhost\/index\.html/);
    assert.match(await greet(), /Ada/);
  });

  it("keeps the handler and the token out of the page's reach", async () => {
    const exposed = await open().execute<{ handlers: string[]; inSource: boolean; inDocument: boolean }>(
      `const handlers = Object.keys((window.webkit && window.webkit.messageHandlers) || {});
       const host = window.__VELTRANE_HOST__;
       return { handlers, inSource: String(host.invoke).includes(arguments[0]),
                inDocument: document.documentElement.outerHTML.includes(arguments[0]) };`,
      [token],
    );
    assert.deepEqual(exposed, { handlers: [], inSource: false, inDocument: false });
  });

  it("refuses a foreign frame that posts the right token", async () => {
    const report = await open().executeAsync<Record<string, unknown>>(frameReport, [
      { src: `${site().origin}/frame.html` },
    ]);
    assert.deepEqual(report, {
      probe: "foreign",
      handler: false,
      ownBridge: "undefined",
      parentBridge: "blocked: SecurityError",
      parentEvents: "blocked: SecurityError",
    });
    assert.match(await greet(), /Ada/, "the app still runs: the exit call never arrived");
  });

  it("gives a sandboxed frame of the app nothing to call", async () => {
    const report = await open().executeAsync<Record<string, unknown>>(frameReport, [
      { sandbox: "allow-scripts", srcdoc: `<title>sandboxed</title><script>${probe}</script>` },
    ]);
    assert.deepEqual(report, {
      probe: "sandboxed",
      handler: false,
      ownBridge: "undefined",
      parentBridge: "blocked: SecurityError",
      parentEvents: "blocked: SecurityError",
    });
    assert.match(await greet(), /Ada/);
  });
});
