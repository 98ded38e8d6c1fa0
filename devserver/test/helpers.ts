import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { FastifyInstance } from 'fastify';
import { sessionAnswerSchema, type SessionAnswer } from '../../ui/core/contract';
import { buildServer, type BuildServerOptions } from '../src/app';
import type { Clock } from '../src/config';

export const DEMO_PASSWORD = 'Demo-Pass-2026';

export const DEVICE = {
  deviceType: 'desktop',
  deviceName: 'Veltrane Learning Desktop',
  deviceId: '6f1c1f5e-4b1e-4a57-9d7c-0b3c6f3b2a11',
  location: 'Hà Nội, Việt Nam',
};

/** A clock that moves only when told to. */
export class ManualClock implements Clock {
  private current = Date.parse('2026-03-02T08:00:00.000Z');
  now(): Date {
    return new Date(this.current);
  }
  advance(seconds: number): void {
    this.current += seconds * 1000;
  }
}

export interface TestServer {
  app: FastifyInstance;
  origin: string;
  clock: ManualClock;
  close(): Promise<void>;
}

export async function startServer(options: Partial<BuildServerOptions> = {}): Promise<TestServer> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-devserver-'));
  const clock = new ManualClock();
  const app = await buildServer({
    dbPath: path.join(dir, 'test.sqlite'),
    port: 0,
    devRoutes: true,
    seed: { demoPassword: DEMO_PASSWORD },
    clock,
    ...options,
  });
  const address = app.server.address();
  if (!address || typeof address === 'string') throw new Error('server is not listening on TCP');
  return {
    app,
    origin: `http://127.0.0.1:${address.port}`,
    clock,
    close: async () => {
      await app.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export interface ApiBody {
  data?: unknown;
  error?: string;
  message?: string;
  details?: unknown[];
  code?: string;
}

export interface ApiResult {
  status: number;
  body: ApiBody;
  headers: Headers;
}

export async function call(
  server: TestServer,
  method: string,
  apiPath: string,
  { body, token, headers = {} }: { body?: unknown; token?: string; headers?: Record<string, string> } = {},
): Promise<ApiResult> {
  const response = await fetch(`${server.origin}/api/v1${apiPath}`, {
    method,
    headers: {
      Accept: 'application/json',
      ...(body !== undefined ? { 'Content-Type': 'application/json' } : {}),
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
      ...headers,
    },
    body: body !== undefined ? JSON.stringify(body) : undefined,
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as ApiBody) : {}, headers: response.headers };
}

export function orgIdBySlug(server: TestServer, slug: string): string {
  const row = server.app.appContext.db.prepare('SELECT id FROM organizations WHERE slug = ?').get(slug) as
    | { id: string }
    | undefined;
  if (!row) throw new Error(`no organisation ${slug}`);
  return row.id;
}

export function userIdByEmail(server: TestServer, email: string): string {
  const row = server.app.appContext.db.prepare('SELECT id FROM users WHERE email = ?').get(email) as
    | { id: string }
    | undefined;
  if (!row) throw new Error(`no user ${email}`);
  return row.id;
}

export interface Mail {
  to: string;
  subject: string;
  kind: string;
  meta?: { code?: string };
}

export async function mailTo(server: TestServer, email: string): Promise<Mail[]> {
  const result = await call(server, 'GET', `/dev/outbox?to=${encodeURIComponent(email)}`);
  return result.body.data as Mail[];
}

/** The code of the newest sign-in mail to `email`. */
export async function latestSignInCode(server: TestServer, email: string): Promise<string> {
  const mail = (await mailTo(server, email)).find((m) => m.kind === 'sign_in');
  const code = mail?.meta?.code;
  if (!code) throw new Error(`no sign-in code mailed to ${email}`);
  return code;
}

export async function passwordStep(server: TestServer, email: string, password = DEMO_PASSWORD): Promise<ApiResult> {
  return call(server, 'POST', '/auth/sessions', { body: { email, password, ...DEVICE } });
}

export async function verifyCode(server: TestServer, email: string, otp: string): Promise<ApiResult> {
  return call(server, 'POST', '/auth/sessions/verify-otp', { body: { email, otp, ...DEVICE } });
}

/** Both sign-in steps, reading the code from the outbox as a user reads their mail. */
export async function signIn(server: TestServer, email: string): Promise<SessionAnswer> {
  const first = await passwordStep(server, email);
  if (first.status !== 200) throw new Error(`password step for ${email}: ${first.status} ${first.body.message}`);
  const second = await verifyCode(server, email, await latestSignInCode(server, email));
  if (second.status !== 200) throw new Error(`code step for ${email}: ${second.status} ${second.body.message}`);
  return sessionAnswerSchema.parse(second.body.data);
}

/** A code that is certainly not `code`. */
export function otherCode(code: string): string {
  return ((Number(code) + 1) % 1_000_000).toString().padStart(6, '0');
}
