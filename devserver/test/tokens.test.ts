import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { contextAnswerSchema, dashboardSummarySchema, refreshAnswerSchema } from '../../ui/core/contract';
import { call, orgIdBySlug, signIn, startServer, userIdByEmail, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

const refresh = (refreshToken: string) => call(server, 'POST', '/auth/sessions/refresh', { body: { refreshToken } });
const me = (token: string) => call(server, 'GET', '/me', { token });
const enter = (token: string, orgId: string) => call(server, 'POST', '/auth/context', { token, body: { orgId } });

describe('renewal', () => {
  it('gives a working token after the access token expired, keeping the refresh token usable', async () => {
    const session = await signIn(server, 'hv.an@veltrane.test');
    server.clock.advance(server.app.appContext.settings.accessTokenTtlSec + 1);
    expect((await me(session.accessToken)).status).toBe(401);

    const renewed = await refresh(session.refreshToken);
    expect(renewed.status).toBe(200);
    const answer = refreshAnswerSchema.parse(renewed.body.data);
    expect(answer.user?.email).toBe('hv.an@veltrane.test');
    expect((await me(answer.accessToken)).status).toBe(200);
    expect((await refresh(session.refreshToken)).status).toBe(200);
  });

  it('drops the workspace context: the renewed token carries the default context', async () => {
    const session = await signIn(server, 'gv.sua@veltrane.test');
    const entered = contextAnswerSchema.parse((await enter(session.accessToken, orgIdBySlug(server, 'veltrane'))).body.data);
    expect(entered.org?.slug).toBe('veltrane');
    const renewed = refreshAnswerSchema.parse((await refresh(session.refreshToken)).body.data);
    expect(renewed.user?.org).toBeNull();
    expect((await call(server, 'GET', '/dashboard/summary', { token: renewed.accessToken })).body.message).toBe(
      'Missing organization context',
    );
  });

  it.each([
    ['an unknown refresh token', 'not-a-token'],
    ['an access token in place of the refresh token', null],
  ])('refuses %s with 401', async (_case, given) => {
    const session = await signIn(server, 'hv.binh@veltrane.test');
    const result = await refresh(given ?? session.accessToken);
    expect(result.status).toBe(401);
  });

  it('refuses the refresh token of a session that was signed out', async () => {
    const session = await signIn(server, 'hv.binh@veltrane.test');
    await call(server, 'DELETE', '/auth/sessions/current', {
      token: session.accessToken,
      body: { refreshToken: session.refreshToken },
    });
    expect((await refresh(session.refreshToken)).status).toBe(401);
  });

  it('refuses renewal once the account is suspended', async () => {
    const session = await signIn(server, 'gv.xem@veltrane.test');
    server.app.appContext.db
      .prepare("UPDATE users SET status = 'suspended' WHERE id = ?")
      .run(userIdByEmail(server, 'gv.xem@veltrane.test'));
    const result = await refresh(session.refreshToken);
    expect(result.status).toBe(401);
    expect(result.body.message).toContain('suspended');
    expect((await me(session.accessToken)).status).toBe(401);
  });
});

describe('sign-out', () => {
  it.each([
    ['with the refresh token', true],
    ['with an empty body (no refresh token held)', false],
  ])('ends the session %s', async (_case, withRefresh) => {
    const session = await signIn(server, 'chu.saomai@veltrane.test');
    const result = await call(server, 'DELETE', '/auth/sessions/current', {
      token: session.accessToken,
      body: withRefresh ? { refreshToken: session.refreshToken } : {},
    });
    expect(result.status).toBe(200);
    expect((await me(session.accessToken)).status).toBe(401);
    expect((await refresh(session.refreshToken)).status).toBe(401);
  });

  it('still ends the session when the access token has expired', async () => {
    const session = await signIn(server, 'chu.saomai@veltrane.test');
    server.clock.advance(server.app.appContext.settings.accessTokenTtlSec + 1);
    const result = await call(server, 'DELETE', '/auth/sessions/current', { token: session.accessToken, body: {} });
    expect(result.status).toBe(200);
    expect((await refresh(session.refreshToken)).status).toBe(401);
  });

  it('leaves the other sessions of the user alone', async () => {
    const first = await signIn(server, 'nguoidung@veltrane.test');
    const second = await signIn(server, 'nguoidung@veltrane.test');
    await call(server, 'DELETE', '/auth/sessions/current', { token: first.accessToken, body: { refreshToken: first.refreshToken } });
    expect((await me(second.accessToken)).status).toBe(200);
  });

  it('refuses a refresh token of another session than the access token', async () => {
    const first = await signIn(server, 'nguoidung@veltrane.test');
    const second = await signIn(server, 'nguoidung@veltrane.test');
    const result = await call(server, 'DELETE', '/auth/sessions/current', {
      token: first.accessToken,
      body: { refreshToken: second.refreshToken },
    });
    expect(result.status).toBe(403);
    expect((await me(first.accessToken)).status).toBe(200);
    expect((await me(second.accessToken)).status).toBe(200);
  });
});

describe('organisation context', () => {
  it('answers 403 "Missing organization context" until the workspace is entered, then serves it', async () => {
    const session = await signIn(server, 'gv.saomai@veltrane.test');
    const before = await call(server, 'GET', '/dashboard/summary', { token: session.accessToken });
    expect(before.status).toBe(403);
    expect(before.body).toEqual({ error: 'ForbiddenError', message: 'Missing organization context' });

    const entered = await enter(session.accessToken, orgIdBySlug(server, 'sao-mai'));
    expect(entered.status).toBe(200);
    const context = contextAnswerSchema.parse(entered.body.data);
    expect(context.org).toMatchObject({ slug: 'sao-mai', role: 'teacher', permission: 'edit', isOwner: false });
    expect(context.spaces?.workspaces).toEqual([expect.objectContaining({ orgSlug: 'sao-mai', active: true })]);

    const after = await call(server, 'GET', '/dashboard/summary', { token: context.accessToken });
    expect(after.status).toBe(200);
    expect(dashboardSummarySchema.parse(after.body.data).students).toBeGreaterThan(0);
  });

  it.each([
    ['a teacher, into an organisation they do not belong to', 'gv.saomai@veltrane.test', 'veltrane', 403],
    ['a student, into another organisation', 'hv.an@veltrane.test', 'sao-mai', 403],
  ])('refuses %s', async (_case, email, slug, status) => {
    const session = await signIn(server, email);
    const result = await enter(session.accessToken, orgIdBySlug(server, slug));
    expect(result.status).toBe(status);
    expect(result.body.message).toBe('You are not a member of this organization');
  });

  it('lets a platform administrator enter any organisation, with administrator rights', async () => {
    const session = await signIn(server, 'admin@veltrane.test');
    const context = contextAnswerSchema.parse((await enter(session.accessToken, orgIdBySlug(server, 'sao-mai'))).body.data);
    expect(context.org).toMatchObject({ slug: 'sao-mai', role: 'admin', isOwner: false });
    expect((await enter(session.accessToken, 'no-such-org')).status).toBe(404);
  });

  it('refuses staff pages to a student in their own organisation', async () => {
    const session = await signIn(server, 'hv.an@veltrane.test');
    const result = await call(server, 'GET', '/dashboard/summary', { token: session.accessToken });
    expect(result.status).toBe(403);
    expect(result.body.message).not.toBe('Missing organization context');
  });

  it('needs a valid token', async () => {
    expect((await enter('', orgIdBySlug(server, 'veltrane'))).status).toBe(401);
    expect((await enter('forged-token', orgIdBySlug(server, 'veltrane'))).status).toBe(401);
  });

  it('loses the context as soon as the membership is removed', async () => {
    const teacher = await signIn(server, 'gv.sua@veltrane.test');
    const context = contextAnswerSchema.parse((await enter(teacher.accessToken, orgIdBySlug(server, 'sao-mai'))).body.data);
    const admin = await signIn(server, 'admin@veltrane.test');
    const removed = await call(
      server,
      'DELETE',
      `/admin/organizations/${orgIdBySlug(server, 'sao-mai')}/members/${userIdByEmail(server, 'gv.sua@veltrane.test')}`,
      { token: admin.accessToken },
    );
    expect(removed.status).toBe(200);
    const result = await call(server, 'GET', '/dashboard/summary', { token: context.accessToken });
    expect(result.body.message).toBe('Missing organization context');
  });
});

describe('device limit', () => {
  it("signs out a learner's oldest session beyond the platform limit", async () => {
    server.app.appContext.db
      .prepare("INSERT INTO settings (key, value, updated_at) VALUES ('device_policy', ?, ?)")
      .run(JSON.stringify({ maxConcurrentDevices: 2 }), new Date().toISOString());
    try {
      const sessions = [];
      for (let i = 0; i < 3; i++) sessions.push(await signIn(server, 'hv.binh@veltrane.test'));
      const statuses = await Promise.all(sessions.map(async (s) => (await refresh(s.refreshToken)).status));
      expect(statuses).toEqual([401, 200, 200]);

      const staff = [];
      for (let i = 0; i < 3; i++) staff.push(await signIn(server, 'chu.saomai@veltrane.test'));
      expect(await Promise.all(staff.map(async (s) => (await refresh(s.refreshToken)).status))).toEqual([200, 200, 200]);
    } finally {
      server.app.appContext.db.prepare("DELETE FROM settings WHERE key = 'device_policy'").run();
    }
  });
});
