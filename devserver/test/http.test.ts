import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { errorBodySchema } from '../../ui/core/contract';
import { redactUrl } from '../src/http/redact';
import { call, startServer, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer({ seed: undefined });
});
afterAll(async () => {
  await server.close();
});

describe('error envelope', () => {
  it.each([
    ['an unknown route', 'GET', '/no-such-route', undefined, 404],
    ['a body that is not JSON', 'POST', '/auth/sessions', '{not json', 400],
    ['a call that needs a token, without one', 'GET', '/me', undefined, 401],
  ])('wraps %s', async (_case, method, path, rawBody, status) => {
    const response = await fetch(`${server.origin}/api/v1${path}`, {
      method,
      headers: rawBody ? { 'Content-Type': 'application/json' } : {},
      body: rawBody,
    });
    expect(response.status).toBe(status);
    const body = errorBodySchema.strict().parse(await response.json());
    expect(body.message.length).toBeGreaterThan(0);
  });

  it('reads an empty JSON body as no body', async () => {
    const response = await fetch(`${server.origin}/api/v1/auth/sessions/current`, {
      method: 'DELETE',
      headers: { 'Content-Type': 'application/json' },
    });
    expect(response.status).toBe(401);
  });
});

describe('CORS', () => {
  it.each([
    ['the desktop scheme', 'app://localhost', true],
    ['a local browser on 127.0.0.1', 'http://127.0.0.1:5173', true],
    ['a local browser on localhost', 'http://localhost:4173', true],
    ['another site', 'https://example.com', false],
    ['a look-alike host', 'http://127.0.0.1.example.com', false],
  ])('%s: allowed %s', async (_case, origin, allowed) => {
    const result = await call(server, 'OPTIONS', '/auth/context', {
      headers: {
        Origin: origin,
        'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': 'authorization,content-type',
      },
    });
    expect(result.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
    if (allowed) expect(result.headers.get('access-control-allow-methods')).toContain('DELETE');
  });

  it('follows a configured list of origins', async () => {
    const custom = await startServer({ seed: undefined, corsOrigins: ['https://app.veltrane.test'] });
    try {
      const preflight = (origin: string) =>
        call(custom, 'OPTIONS', '/me', { headers: { Origin: origin, 'Access-Control-Request-Method': 'GET' } });
      expect((await preflight('https://app.veltrane.test')).headers.get('access-control-allow-origin')).toBe(
        'https://app.veltrane.test',
      );
      expect((await preflight('app://localhost')).headers.get('access-control-allow-origin')).toBeNull();
    } finally {
      await custom.close();
    }
  });
});

describe('log redaction', () => {
  it.each([
    ['/sse?token=abc&orgId=o1', '/sse?token=%5Bredacted%5D&orgId=o1'],
    ['/api/v1/me', '/api/v1/me'],
    ['/x?refreshToken=r', '/x?refreshToken=%5Bredacted%5D'],
  ])('%s', (url, expected) => {
    expect(redactUrl(url)).toBe(expected);
  });
});
