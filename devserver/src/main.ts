import { parseArgs } from 'node:util';
import { API_PREFIX, buildServer } from './app';

const { values } = parseArgs({
  options: {
    port: { type: 'string' },
    db: { type: 'string' },
    quiet: { type: 'boolean', default: false },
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

const app = await buildServer({
  dbPath,
  port,
  log: !values.quiet,
  devRoutes: process.env.DEVSERVER_DEV_ROUTES !== '0',
  seed: { demoPassword },
  settings: accessTokenTtlSec ? { accessTokenTtlSec } : {},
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
    void app.close().then(() => process.exit(0));
  });
}
