// The stack a browser test runs against: a fresh dev server with demo data on the port the
// UI was built for, and the built UI served on another loopback port (with the client-side
// route fallback of the desktop host).
import { createReadStream, existsSync, mkdtempSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";

import { buildServer } from "../../devserver/src/app.ts";
import { startCdn, type Cdn, type CdnRequest } from "../../devserver/src/cdn/server.ts";
import type { ServerSettings } from "../../devserver/src/config.ts";
import { ensureDemoMedia, testMediaCache } from "../../devserver/src/media/generate.ts";

export const DEMO_PASSWORD = "Veltrane@123";

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".json": "application/json",
  ".zip": "application/zip",
};

export interface Stack {
  /** Where the UI is served, e.g. http://127.0.0.1:40123/ */
  uiUrl: string;
  /** The dev server's origin, e.g. http://127.0.0.1:8790 */
  apiOrigin: string;
  /** The loopback CDN that answers name (media, documents, the video host's pages). */
  cdnOrigin: string;
  /** Requests the CDN has answered, oldest first. */
  cdnRequests: CdnRequest[];
  /** The newest six-digit code mailed to `email`. */
  latestCode(email: string): Promise<string>;
  stop(): Promise<void>;
}

export function serveStatic(root: string): Promise<{ server: Server; url: string }> {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? "/", "http://ui.invalid").pathname));
    let file = join(root, path);
    if (!file.startsWith(root) || !existsSync(file) || statSync(file).isDirectory()) file = join(root, "index.html");
    res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  return new Promise((done) => {
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      done({ server, url: `http://127.0.0.1:${port}/` });
    });
  });
}

export interface MediaCdn {
  cdn: Cdn;
  /** The dev server settings that name this CDN in answers. */
  settings: Pick<ServerSettings, "mediaRoot" | "cdnBaseUrl" | "cdnDirectUrl">;
}

/**
 * The demo media (made once per run into a shared cache and reused by every test file) on a
 * loopback CDN. A desktop-window test passes the public CDN base and the Referer the host sends,
 * and points the host at `cdn.origin` with VELTRANE_CDN_ORIGIN; a browser test takes the defaults.
 */
export async function startMediaCdn(options: { publicBase?: string; requiredReferer?: string } = {}): Promise<MediaCdn> {
  const mediaRoot = await ensureDemoMedia(testMediaCache());
  const cdn = await startCdn({ root: mediaRoot, port: 0, requiredReferer: options.requiredReferer ?? null });
  return { cdn, settings: { mediaRoot, cdnBaseUrl: options.publicBase ?? cdn.origin, cdnDirectUrl: cdn.origin } };
}

/** Starts the stack; the UI in E2E_UI_DIST must have been built for E2E_API_PORT. */
export async function startStack(): Promise<Stack> {
  const apiPort = Number(process.env.E2E_API_PORT ?? 8787);
  const dist = resolve(process.env.E2E_UI_DIST ?? "dist");
  const { cdn, settings } = await startMediaCdn();
  const api = await buildServer({
    dbPath: join(mkdtempSync(join(tmpdir(), "veltrane-e2e-")), "devserver.sqlite"),
    port: apiPort,
    host: "127.0.0.1",
    devRoutes: true,
    seed: { demoPassword: DEMO_PASSWORD },
    settings,
  });
  const ui = await serveStatic(dist);
  const apiOrigin = `http://127.0.0.1:${apiPort}`;
  return {
    uiUrl: ui.url,
    apiOrigin,
    cdnOrigin: cdn.origin,
    cdnRequests: cdn.requests,
    async latestCode(email) {
      const response = await fetch(`${apiOrigin}/api/v1/dev/outbox?to=${encodeURIComponent(email)}`);
      const body = (await response.json()) as { data: { subject: string; body: string }[] };
      const newest = body.data[0]; // the outbox lists the newest mail first
      const code = /\b(\d{6})\b/.exec(newest?.body ?? "")?.[1];
      if (!code) throw new Error(`no code mailed to ${email}`);
      return code;
    },
    async stop() {
      ui.server.closeAllConnections();
      await new Promise((done) => ui.server.close(done));
      await api.close();
      await cdn.close();
    },
  };
}
