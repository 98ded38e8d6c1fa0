import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  contextAnswerSchema,
  deviceSessionListSchema,
  profileSchema,
  sessionAnswerSchema,
  studentProfileSchema,
  teacherProfileSchema,
} from '../../ui/core/contract';
import { signInWith } from './account-flows';
import { call, DEMO_PASSWORD, DEVICE, orgIdBySlug, signIn, startServer, userIdByEmail, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

const me = async (token: string) => profileSchema.parse((await call(server, 'GET', '/me', { token })).body.data);
const sessionsOf = async (token: string) =>
  deviceSessionListSchema.parse((await call(server, 'GET', '/auth/sessions', { token })).body.data);

/** Signs in and enters the organisation's workspace. */
async function inWorkspace(email: string, slug: string): Promise<{ token: string; refreshToken: string }> {
  const session = await signIn(server, email);
  const entered = await call(server, 'POST', '/auth/context', { token: session.accessToken, body: { orgId: orgIdBySlug(server, slug) } });
  return { token: contextAnswerSchema.parse(entered.body.data).accessToken, refreshToken: session.refreshToken };
}

describe('personal data', () => {
  it('stores the trimmed name and phone, and an empty phone clears it', async () => {
    const { accessToken } = await signIn(server, 'hv.binh@veltrane.test');
    expect((await call(server, 'PATCH', '/me', { token: accessToken, body: { fullName: '  Trần Bình ', phone: ' 0912 345-678 ' } })).status).toBe(200);
    expect(await me(accessToken)).toMatchObject({ fullName: 'Trần Bình', phone: '0912 345-678' });
    await call(server, 'PATCH', '/me', { token: accessToken, body: { fullName: 'Trần Văn Bình', phone: '' } });
    expect((await me(accessToken)).phone).toBeNull();
  });

  it.each([
    ['a blank name', { fullName: '   ', phone: null }],
    ['letters in the phone', { fullName: 'An', phone: '09abc' }],
    ['a phone of 21 characters', { fullName: 'An', phone: '0'.repeat(21) }],
  ])('refuses %s with 422', async (_case, body) => {
    const { accessToken } = await signIn(server, 'hv.binh@veltrane.test');
    expect((await call(server, 'PATCH', '/me', { token: accessToken, body })).status).toBe(422);
  });
});

describe('password change', () => {
  it('refuses a wrong current password with 401 and keeps the session', async () => {
    const { accessToken } = await signIn(server, 'gv.xem@veltrane.test');
    const result = await call(server, 'POST', '/auth/me/password', {
      token: accessToken,
      body: { currentPassword: 'not-the-password', newPassword: 'Another-Pass-1' },
    });
    expect(result.status).toBe(401);
    expect((await call(server, 'GET', '/me', { token: accessToken })).status).toBe(200);
  });

  it('replaces the password and ends every session of the account', async () => {
    const first = await signIn(server, 'admin@veltrane.test');
    const second = await signIn(server, 'admin@veltrane.test');
    const result = await call(server, 'POST', '/auth/me/password', {
      token: first.accessToken,
      body: { currentPassword: DEMO_PASSWORD, newPassword: 'New-Pass-2026' },
    });
    expect(result.status).toBe(200);
    for (const session of [first, second]) {
      expect((await call(server, 'GET', '/me', { token: session.accessToken })).status).toBe(401);
      expect((await call(server, 'POST', '/auth/sessions/refresh', { body: { refreshToken: session.refreshToken } })).status).toBe(401);
    }
    expect((await call(server, 'POST', '/auth/sessions', { body: { email: 'admin@veltrane.test', password: DEMO_PASSWORD, ...DEVICE } })).status).toBe(401);
    await expect(signInWith(server, 'admin@veltrane.test', 'New-Pass-2026')).resolves.toBeDefined();
  });
});

describe('device sessions', () => {
  it('lists the seeded sessions in every state beside the current one', async () => {
    const { accessToken } = await signIn(server, 'hv.an@veltrane.test');
    const list = await sessionsOf(accessToken);
    const byName = new Map(list.map((s) => [s.deviceName, s]));
    expect(byName.get('Máy tính phòng lab')?.isCurrent).toBe(false);
    expect(Date.parse(byName.get('Máy tính phòng lab')?.expiresAt ?? '')).toBeLessThan(server.clock.now().getTime());
    expect(byName.get('Máy tính thư viện')?.isCurrent).toBe(false);
    expect(list.filter((s) => s.isCurrent)).toHaveLength(2);
  });

  it('revokes one own session, whose tokens then stop working', async () => {
    const mine = await signIn(server, 'hv.an@veltrane.test');
    server.clock.advance(1);
    const third = await signIn(server, 'hv.an@veltrane.test');
    // The list is newest first: revoke the latest sign-in from the first one.
    const newest = (await sessionsOf(mine.accessToken))[0]?.id ?? '';
    expect((await call(server, 'DELETE', `/auth/sessions/${newest}`, { token: mine.accessToken })).status).toBe(200);
    expect((await call(server, 'GET', '/me', { token: third.accessToken })).status).toBe(401);
    expect((await call(server, 'GET', '/me', { token: mine.accessToken })).status).toBe(200);
    expect((await sessionsOf(mine.accessToken)).find((s) => s.id === newest)?.isCurrent).toBe(false);
  });

  it("answers 404 for another user's session and leaves it alone", async () => {
    const an = await signIn(server, 'hv.an@veltrane.test');
    const binh = await signIn(server, 'hv.binh@veltrane.test');
    const binhSession = (await sessionsOf(binh.accessToken))[0]?.id ?? '';
    expect((await call(server, 'DELETE', `/auth/sessions/${binhSession}`, { token: an.accessToken })).status).toBe(404);
    expect((await call(server, 'GET', '/me', { token: binh.accessToken })).status).toBe(200);
  });

  it('signs out everywhere', async () => {
    const first = await signIn(server, 'gv.saomai@veltrane.test');
    const second = await signIn(server, 'gv.saomai@veltrane.test');
    expect((await call(server, 'DELETE', '/auth/sessions', { token: first.accessToken })).status).toBe(200);
    for (const session of [first, second]) expect((await call(server, 'GET', '/me', { token: session.accessToken })).status).toBe(401);
  });
});

describe('teacher and student profiles', () => {
  it('reads a teacher profile for the teacher and for members of a shared organisation, not for strangers', async () => {
    const teacherId = userIdByEmail(server, 'gv.sua@veltrane.test');
    const path = `/users/${teacherId}/profile?type=teacher`;
    const own = await call(server, 'GET', path, { token: (await signIn(server, 'gv.sua@veltrane.test')).accessToken });
    expect(teacherProfileSchema.parse(own.body.data).yearsOfExperience).toBe(8);
    expect((await call(server, 'GET', path, { token: (await signIn(server, 'hv.binh@veltrane.test')).accessToken })).status).toBe(200);
    expect((await call(server, 'GET', path, { token: (await signIn(server, 'nguoidung@veltrane.test')).accessToken })).status).toBe(403);
  });

  it('answers 404 while a teacher has no profile, then keeps the years when they are left out', async () => {
    const { token } = await inWorkspace('chu.saomai@veltrane.test', 'sao-mai');
    const ownerId = userIdByEmail(server, 'chu.saomai@veltrane.test');
    expect((await call(server, 'GET', `/users/${ownerId}/profile?type=teacher`, { token })).status).toBe(404);
    const body = { workplace: ' Sao Mai ', specialization: '', bio: null, yearsOfExperience: 6 };
    expect((await call(server, 'PATCH', '/me/teacher-profile', { token, body })).body.data).toEqual({
      workplace: 'Sao Mai',
      specialization: null,
      bio: null,
      yearsOfExperience: 6,
    });
    const { yearsOfExperience: _years, ...withoutYears } = body;
    const kept = await call(server, 'PATCH', '/me/teacher-profile', { token, body: withoutYears });
    expect(teacherProfileSchema.parse(kept.body.data).yearsOfExperience).toBe(6);
  });

  it('refuses a teacher profile to an account that teaches nowhere', async () => {
    const { accessToken } = await signIn(server, 'hv.an@veltrane.test');
    const body = { workplace: 'x', specialization: null, bio: null };
    expect((await call(server, 'PATCH', '/me/teacher-profile', { token: accessToken, body })).status).toBe(403);
  });

  it('answers 404 without a student profile and stores one', async () => {
    const { accessToken } = await signIn(server, 'nguoidung@veltrane.test');
    expect((await call(server, 'GET', '/me/student-profile', { token: accessToken })).status).toBe(404);
    const body = { dob: '2001-02-03', occupation: 'employee', institution: ' Công ty Cổ phần Bán dẫn Phương Nam ' };
    expect((await call(server, 'PATCH', '/me/student-profile', { token: accessToken, body })).status).toBe(200);
    const stored = studentProfileSchema.parse((await call(server, 'GET', '/me/student-profile', { token: accessToken })).body.data);
    expect(stored).toEqual({ dob: '2001-02-03', occupation: 'employee', institution: 'Công ty Cổ phần Bán dẫn Phương Nam' });
  });
});

describe('linked student', () => {
  it("switches a staff member into the linked student's learning organisation with a session of their own", async () => {
    const { token } = await inWorkspace('gv.sua@veltrane.test', 'veltrane');
    const result = await call(server, 'POST', '/auth/linked-student/switch', { token, body: DEVICE });
    expect(result.status).toBe(200);
    const student = sessionAnswerSchema.parse(result.body.data);
    expect(student.user.email).toBe('gv.sua.hocvien@veltrane.test');
    expect(student.user.org).toMatchObject({ slug: 'veltrane', role: 'student' });
    expect(student.user.spaces?.personal).toMatchObject({ orgSlug: 'veltrane', active: true });
    expect((await me(student.accessToken)).email).toBe('gv.sua.hocvien@veltrane.test');
  });

  it('answers 404 before the linked student exists, creates it once, then switches', async () => {
    const { token } = await inWorkspace('gv.xem@veltrane.test', 'veltrane');
    expect((await call(server, 'POST', '/auth/linked-student/switch', { token, body: DEVICE })).status).toBe(404);
    const created = await call(server, 'POST', '/me/linked-student', { token });
    expect(created.status).toBe(200);
    expect((await call(server, 'POST', '/me/linked-student', { token })).status).toBe(409);
    expect((await me(token)).linkedStudent?.email).toBe('gv.xem.hocvien@veltrane.test');
    const switched = sessionAnswerSchema.parse((await call(server, 'POST', '/auth/linked-student/switch', { token, body: DEVICE })).body.data);
    expect(switched.user.org?.slug).toBe('veltrane');
  });

  it.each([
    ['a student', 'hv.an@veltrane.test'],
    ['a teacher outside any workspace', 'gv.saomai@veltrane.test'],
  ])('refuses %s', async (_case, email) => {
    const { accessToken } = await signIn(server, email);
    const create = await call(server, 'POST', '/me/linked-student', { token: accessToken });
    const enter = await call(server, 'POST', '/auth/linked-student/switch', { token: accessToken, body: DEVICE });
    expect([create.status, enter.status].every((status) => status === 403)).toBe(true);
  });

  it('refuses the linked student itself', async () => {
    const { token } = await inWorkspace('gv.sua@veltrane.test', 'veltrane');
    const student = sessionAnswerSchema.parse((await call(server, 'POST', '/auth/linked-student/switch', { token, body: DEVICE })).body.data);
    expect((await call(server, 'POST', '/me/linked-student', { token: student.accessToken })).status).toBe(403);
  });
});
