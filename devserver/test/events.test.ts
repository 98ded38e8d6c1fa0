import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { membershipChangedEventSchema, refreshAnswerSchema } from '../../ui/core/contract';
import { call, orgIdBySlug, signIn, startServer, userIdByEmail, type TestServer } from './helpers';
import { EventStreamReader } from './sse-client';

let server: TestServer;
beforeAll(async () => {
  server = await startServer({ settings: { sseKeepAliveMs: 50 } });
});
afterAll(async () => {
  await server.close();
});

const streamUrl = (token: string, orgId?: string) =>
  `${server.origin}/sse?token=${encodeURIComponent(token)}${orgId ? `&orgId=${encodeURIComponent(orgId)}` : ''}`;

async function openStream(token: string, orgId?: string): Promise<EventStreamReader> {
  const { status, reader } = await EventStreamReader.open(streamUrl(token, orgId));
  if (status !== 200 || !reader) throw new Error(`stream refused with ${status}`);
  return reader;
}

const membersPath = (slug: string) => `/admin/organizations/${orgIdBySlug(server, slug)}/members`;

describe('event stream', () => {
  it.each([
    ['no token', () => `${server.origin}/sse`],
    ['an unknown token', () => streamUrl('forged')],
  ])('refuses %s with 401', async (_case, url) => {
    const { status, reader } = await EventStreamReader.open(url());
    expect(status).toBe(401);
    expect(reader).toBeNull();
  });

  it('refuses an expired token with 401', async () => {
    const session = await signIn(server, 'hv.binh@veltrane.test');
    server.clock.advance(server.app.appContext.settings.accessTokenTtlSec + 1);
    expect((await EventStreamReader.open(streamUrl(session.accessToken))).status).toBe(401);
  });

  it('answers as an event stream to an allowed origin and sends keep-alive comments', async () => {
    const session = await signIn(server, 'hv.an@veltrane.test');
    const abort = new AbortController();
    const response = await fetch(streamUrl(session.accessToken), {
      headers: { Origin: 'app://localhost' },
      signal: abort.signal,
    });
    expect(response.headers.get('content-type')).toMatch(/^text\/event-stream/);
    expect(response.headers.get('access-control-allow-origin')).toBe('app://localhost');
    abort.abort();

    const reader = await openStream(session.accessToken, orgIdBySlug(server, 'veltrane'));
    try {
      await reader.until(() => (reader.comments.includes('keep-alive') ? true : undefined), 'a keep-alive comment');
    } finally {
      reader.close();
    }
  });

  it('closes the streams of a session when it signs out', async () => {
    const session = await signIn(server, 'hv.an@veltrane.test');
    const reader = await openStream(session.accessToken);
    await call(server, 'DELETE', '/auth/sessions/current', {
      token: session.accessToken,
      body: { refreshToken: session.refreshToken },
    });
    await reader.closedByServer();
  });
});

describe('membership:changed', () => {
  it('reaches every open stream of the member as an administrator adds, changes and removes them', async () => {
    const student = await signIn(server, 'hv.an@veltrane.test');
    const otherDevice = await signIn(server, 'hv.an@veltrane.test');
    const bystander = await signIn(server, 'hv.binh@veltrane.test');
    const admin = await signIn(server, 'admin@veltrane.test');
    const streams = [await openStream(student.accessToken), await openStream(otherDevice.accessToken)];
    const bystanderStream = await openStream(bystander.accessToken);
    const orgId = orgIdBySlug(server, 'sao-mai');
    const userId = userIdByEmail(server, 'hv.an@veltrane.test');
    try {
      const member = `${membersPath('sao-mai')}/${userId}`;
      const steps = [
        { method: 'POST', path: membersPath('sao-mai'), body: { userId, role: 'teacher', permission: 'view' }, expected: { orgId, action: 'added', role: 'teacher' } },
        { method: 'PATCH', path: member, body: { role: 'teacher', permission: 'edit' }, expected: { orgId, action: 'updated', role: 'teacher' } },
        { method: 'DELETE', path: member, body: undefined, expected: { orgId, action: 'removed' } },
      ];
      for (const { method, path, body, expected } of steps) {
        const seen = streams.map((s) => s.events.length);
        const result = await call(server, method, path, { token: admin.accessToken, body });
        expect(result.status, `${method} ${path}`).toBeLessThan(300);
        for (const [i, stream] of streams.entries()) {
          const event = await stream.nextEvent('membership:changed', seen[i]);
          expect(membershipChangedEventSchema.parse(event.data)).toEqual(expected);
        }
      }
      expect(bystanderStream.events).toEqual([]);
    } finally {
      for (const s of [...streams, bystanderStream]) s.close();
    }
  });

  it('is followed by fresh spaces on renewal', async () => {
    const student = await signIn(server, 'hv.binh@veltrane.test');
    const stream = await openStream(student.accessToken);
    try {
      const added = await call(server, 'POST', '/dev/memberships', {
        body: { email: 'hv.binh@veltrane.test', orgSlug: 'veltrane', action: 'add', role: 'teacher', permission: 'edit' },
      });
      expect(added.status).toBe(200);
      const event = await stream.nextEvent('membership:changed');
      expect(event.data).toEqual({ orgId: orgIdBySlug(server, 'veltrane'), action: 'added', role: 'teacher' });
      const renewed = refreshAnswerSchema.parse(
        (await call(server, 'POST', '/auth/sessions/refresh', { body: { refreshToken: student.refreshToken } })).body.data,
      );
      expect(renewed.user?.spaces?.workspaces).toEqual([
        expect.objectContaining({ orgSlug: 'veltrane', role: 'teacher', permission: 'edit' }),
      ]);
    } finally {
      stream.close();
    }
  });
});

describe('organisation members administration', () => {
  it.each([
    ['a teacher', 'gv.sua@veltrane.test', 403],
    ['an organisation owner who is no platform administrator', 'chu.saomai@veltrane.test', 403],
  ])('is refused to %s', async (_case, email, status) => {
    const session = await signIn(server, email);
    const result = await call(server, 'POST', membersPath('sao-mai'), {
      token: session.accessToken,
      body: { userId: userIdByEmail(server, 'nguoidung@veltrane.test'), role: 'student', permission: 'view' },
    });
    expect(result.status).toBe(status);
  });

  it.each([
    ['an existing member again', { email: 'hv.binh@veltrane.test', role: 'student' }, 409],
    ['an unknown account', { email: null, role: 'student' }, 404],
    ['a role other than teacher or student', { email: 'nguoidung@veltrane.test', role: 'admin' }, 422],
  ])('refuses adding %s', async (_case, { email, role }, status) => {
    const admin = await signIn(server, 'admin@veltrane.test');
    const result = await call(server, 'POST', membersPath('sao-mai'), {
      token: admin.accessToken,
      body: { userId: email ? userIdByEmail(server, email) : 'no-such-user', role, permission: 'view' },
    });
    expect(result.status).toBe(status);
  });

  it("refuses removing the organisation's owner and lists the owner as administrator", async () => {
    const admin = await signIn(server, 'admin@veltrane.test');
    const owner = userIdByEmail(server, 'chu.saomai@veltrane.test');
    const removed = await call(server, 'DELETE', `${membersPath('sao-mai')}/${owner}`, { token: admin.accessToken });
    expect(removed.status).toBe(409);
    const list = await call(server, 'GET', `${membersPath('sao-mai')}?page=1&limit=100`, { token: admin.accessToken });
    expect(list.body.data).toEqual(
      expect.arrayContaining([expect.objectContaining({ userId: owner, role: 'admin', isOwner: true })]),
    );
  });
});

describe('development routes', () => {
  it('exist only in dev mode', async () => {
    const production = await startServer({ devRoutes: false, seed: undefined });
    try {
      expect((await call(production, 'GET', '/dev/outbox')).status).toBe(404);
      const result = await call(production, 'POST', '/dev/memberships', {
        body: { email: 'hv.an@veltrane.test', orgSlug: 'veltrane', action: 'remove' },
      });
      expect(result.status).toBe(404);
    } finally {
      await production.close();
    }
  });
});
