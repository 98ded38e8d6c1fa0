import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { parseArgs } from 'node:util';
import { API_PREFIX, buildServer } from './app';
import { startCdn } from './cdn/server';
import { ensureDemoMedia } from './media/generate';

const { values } = parseArgs({
  options: {
    port: { type: 'string' },
    db: { type: 'string' },
    quiet: { type: 'boolean', default: false },
    // The stand-in CDN: its loopback port, the public base that answers name (default: its own
    // loopback address) and the Referer it demands (default: none).
    'cdn-port': { type: 'string' },
    'cdn-base': { type: 'string' },
    'cdn-referer': { type: 'string' },
  },
});

const port = Number(values.port ?? process.env.PORT ?? 8787);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`Invalid port: ${values.port ?? process.env.PORT}`);
  process.exit(2);
}
const dbPath = values.db ?? process.env.DEVSERVER_DB ?? '.data/devserver.sqlite';
const demoPassword = process.env.DEMO_PASSWORD || 'Veltrane@123';
const accessTokenTtlSec = process.env.ACCESS_TOKEN_TTL_SEC ? Number(process.env.ACCESS_TOKEN_TTL_SEC) : undefined;
const cdnPort = Number(values['cdn-port'] ?? process.env.CDN_PORT ?? 8788);
if (!Number.isInteger(cdnPort) || cdnPort < 0 || cdnPort > 65535) {
  console.error(`Invalid CDN port: ${values['cdn-port'] ?? process.env.CDN_PORT}`);
  process.exit(2);
}

// The demo media are made once into the data folder, next to the database.
const mediaBase = dbPath === ':memory:' ? '.data' : dirname(dbPath);
let mediaRoot: string | null = null;
try {
  if (!values.quiet) console.log('Preparing the demo media (made once with ffmpeg)…');
  mediaRoot = await ensureDemoMedia(mediaBase);
} catch (error) {
  console.error(`The demo media could not be made; videos and documents will not load.\n${String(error)}`);
}
const cdn = await startCdn({
  // Without media the CDN serves an empty folder, never the data folder itself.
  root: mediaRoot ?? mkdtempSync(join(tmpdir(), 'veltrane-no-media-')),
  port: cdnPort,
  requiredReferer: values['cdn-referer'] || process.env.CDN_REQUIRED_REFERER || null,
});
const cdnBaseUrl = values['cdn-base'] || process.env.CDN_PUBLIC_BASE || cdn.origin;

const app = await buildServer({
  dbPath,
  port,
  log: !values.quiet,
  devRoutes: process.env.DEVSERVER_DEV_ROUTES !== '0',
  seed: { demoPassword },
  settings: {
    ...(accessTokenTtlSec ? { accessTokenTtlSec } : {}),
    mediaRoot,
    cdnBaseUrl,
    cdnDirectUrl: cdn.origin,
  },
  onMail: (mail) => {
    console.log(`[mail] to ${mail.to}: ${mail.subject}\n${mail.body}`);
  },
});

const address = app.server.address();
const origin = typeof address === 'object' && address ? `http://127.0.0.1:${address.port}` : `http://127.0.0.1:${port}`;
const width = Math.max(...app.demoAccounts.map((a) => a.email.length));
console.log(
  [
    `Veltrane dev server at ${origin} (API ${origin}${API_PREFIX}, events ${origin}/sse)`,
    `Database: ${dbPath}`,
    `CDN at ${cdn.origin} (answers name ${cdnBaseUrl}), media in ${mediaRoot ?? '(none)'}`,
    `Mail outbox: ${origin}/dev/mail`,
    'Demo accounts:',
    ...app.demoAccounts.map(
      (a) =>
        `  ${a.email.padEnd(width)}  ${a.password ?? (a.canSignIn ? '(an earlier DEMO_PASSWORD)' : '(no password)')}  ${a.description}`,
    ),
  ].join('\n'),
);

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    void Promise.all([app.close(), cdn.close()]).then(() => process.exit(0));
  });
}
