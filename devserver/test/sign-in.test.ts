import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { passwordStepAnswerSchema, profileSchema, type SessionUser } from '../../ui/core/contract';
import {
  call,
  DEMO_PASSWORD,
  DEVICE,
  latestSignInCode,
  mailTo,
  otherCode,
  passwordStep,
  signIn,
  startServer,
  verifyCode,
  type TestServer,
} from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

describe('password step', () => {
  it('mails a six-digit sign-in code and asks for it', async () => {
    const result = await passwordStep(server, 'hv.an@veltrane.test');
    expect(result.status).toBe(200);
    expect(passwordStepAnswerSchema.parse(result.body.data).nextStep).toBe('verify-otp');
    expect(await latestSignInCode(server, 'hv.an@veltrane.test')).toMatch(/^\d{6}$/);
  });

  it('treats the e-mail without regard to letter case', async () => {
    const result = await passwordStep(server, 'HV.Binh@Veltrane.test');
    expect(result.status).toBe(200);
  });

  it.each([
    ['a wrong password', 'hv.an@veltrane.test', 'not-the-password', 'Invalid email or password'],
    ['an unknown e-mail', 'nobody@veltrane.test', DEMO_PASSWORD, 'Invalid email or password'],
    ['a suspended account', 'hv.khoa@veltrane.test', DEMO_PASSWORD, 'suspended'],
    ['an account waiting for approval', 'hv.choduyet@veltrane.test', DEMO_PASSWORD, 'not yet approved'],
    ['a linked student, which has no password', 'gv.sua.hocvien@veltrane.test', DEMO_PASSWORD, 'Invalid email or password'],
  ])('refuses %s with 401 and mails nothing', async (_case, email, password, message) => {
    const mailBefore = (await mailTo(server, email)).length;
    const result = await passwordStep(server, email, password);
    expect(result.status).toBe(401);
    expect(result.body.error).toBe('UnauthorizedError');
    expect(result.body.message).toContain(message);
    expect(await mailTo(server, email)).toHaveLength(mailBefore);
  });

  it('does not reveal a suspended account to a wrong password', async () => {
    const result = await passwordStep(server, 'hv.khoa@veltrane.test', 'wrong');
    expect(result.body.message).toBe('Invalid email or password');
  });

  it('sends an e-mail verification code instead when the e-mail is not verified', async () => {
    const result = await passwordStep(server, 'hv.moi@veltrane.test');
    expect(result.status).toBe(200);
    expect(passwordStepAnswerSchema.parse(result.body.data).nextStep).toBe('verify-email');
    expect((await mailTo(server, 'hv.moi@veltrane.test')).map((m) => m.kind)).toEqual(['verify_email']);
  });

  it.each([
    ['no device fields', { email: 'hv.an@veltrane.test', password: DEMO_PASSWORD }, 'deviceId'],
    ['a malformed e-mail', { ...DEVICE, email: 'hv.an@', password: DEMO_PASSWORD }, 'email'],
    ['an empty password', { ...DEVICE, email: 'hv.an@veltrane.test', password: '' }, 'password'],
  ])('answers 422 with details for %s', async (_case, body, path) => {
    const result = await call(server, 'POST', '/auth/sessions', { body });
    expect(result.status).toBe(422);
    expect(result.body.error).toBe('ValidationError');
    expect(result.body.details).toEqual(expect.arrayContaining([expect.objectContaining({ path })]));
  });
});

describe('code step', () => {
  it('opens a session whose token reads the profile, and activates an approved account', async () => {
    const session = await signIn(server, 'nguoidung@veltrane.test');
    expect(session.refreshToken).not.toBe(session.accessToken);
    const me = await call(server, 'GET', '/me', { token: session.accessToken });
    expect(me.status).toBe(200);
    const profile = profileSchema.parse(me.body.data);
    expect(profile).toMatchObject({ email: 'nguoidung@veltrane.test', status: 'active', linkedStudent: null });
  });

  it('shows the linked student in a staff member profile', async () => {
    const session = await signIn(server, 'gv.sua@veltrane.test');
    const profile = profileSchema.parse((await call(server, 'GET', '/me', { token: session.accessToken })).body.data);
    expect(profile.linkedStudent?.email).toBe('gv.sua.hocvien@veltrane.test');
  });

  it('refuses a wrong code with 422 and still takes the right one', async () => {
    const email = 'hv.binh@veltrane.test';
    await passwordStep(server, email);
    const code = await latestSignInCode(server, email);
    const wrong = await verifyCode(server, email, otherCode(code));
    expect(wrong.status).toBe(422);
    expect((await verifyCode(server, email, code)).status).toBe(200);
  });

  it.each([
    ['not six digits', '12345'],
    ['letters', 'abcdef'],
  ])('refuses a code of %s with 422', async (_case, otp) => {
    expect((await verifyCode(server, 'hv.an@veltrane.test', otp)).status).toBe(422);
  });

  it('accepts a code only once', async () => {
    const email = 'hv.an@veltrane.test';
    await passwordStep(server, email);
    const code = await latestSignInCode(server, email);
    expect((await verifyCode(server, email, code)).status).toBe(200);
    expect((await verifyCode(server, email, code)).status).toBe(422);
  });

  it('refuses a code after it expired', async () => {
    const email = 'gv.xem@veltrane.test';
    await passwordStep(server, email);
    const code = await latestSignInCode(server, email);
    server.clock.advance(server.app.appContext.settings.otpTtlSec + 1);
    expect((await verifyCode(server, email, code)).status).toBe(422);
  });

  it('burns a code after too many wrong guesses', async () => {
    const email = 'chu.saomai@veltrane.test';
    await passwordStep(server, email);
    const code = await latestSignInCode(server, email);
    for (let i = 0; i < server.app.appContext.settings.otpMaxAttempts; i++) {
      expect((await verifyCode(server, email, otherCode(code))).status).toBe(422);
    }
    expect((await verifyCode(server, email, code)).status).toBe(422);
  });
});

describe('new code', () => {
  it('replaces the previous code', async () => {
    const email = 'gv.saomai@veltrane.test';
    await passwordStep(server, email);
    const first = await latestSignInCode(server, email);
    expect((await call(server, 'POST', '/auth/sessions/resend-otp', { body: { email } })).status).toBe(200);
    const second = await latestSignInCode(server, email);
    expect((await mailTo(server, email)).filter((m) => m.kind === 'sign_in')).toHaveLength(2);
    if (first !== second) expect((await verifyCode(server, email, first)).status).toBe(422);
    expect((await verifyCode(server, email, second)).status).toBe(200);
  });

  it('answers alike for an unknown e-mail but mails nothing', async () => {
    const email = 'ghost@veltrane.test';
    expect((await call(server, 'POST', '/auth/sessions/resend-otp', { body: { email } })).status).toBe(200);
    expect(await mailTo(server, email)).toEqual([]);
  });

  it('mails nothing without a recent password step', async () => {
    const email = 'admin@veltrane.test';
    expect((await call(server, 'POST', '/auth/sessions/resend-otp', { body: { email } })).status).toBe(200);
    expect(await mailTo(server, email)).toEqual([]);
  });

  it('answers 429 once the requests of a minute are used up, and accepts again a minute later', async () => {
    const email = 'hv.an@veltrane.test';
    await passwordStep(server, email);
    const resend = () => call(server, 'POST', '/auth/sessions/resend-otp', { body: { email } });
    const limit = server.app.appContext.settings.resendPerMinute;
    for (let i = 0; i < limit; i++) expect((await resend()).status).toBe(200);
    const refused = await resend();
    expect(refused.status).toBe(429);
    expect(refused.body.error).toBe('TooManyRequestsError');
    server.clock.advance(61);
    expect((await resend()).status).toBe(200);
  });
});

describe('spaces carried by the session user', () => {
  /** The user's role, context and spaces in one comparable line each. */
  function summary(user: SessionUser) {
    return {
      role: user.role,
      context: user.org ? `${user.org.slug}:${user.org.role}` : null,
      platform: user.spaces?.platform,
      personal: user.spaces?.personal?.orgSlug ?? null,
      workspaces: user.spaces?.workspaces.map(
        (w) => `${w.orgSlug}:${w.role}:${w.permission}${w.isOwner ? ':owner' : ''}${w.active ? ':active' : ''}`,
      ),
    };
  }

  it.each([
    ['admin@veltrane.test', { role: 'admin', context: null, platform: true, personal: null, workspaces: ['veltrane:admin:edit:owner'] }],
    ['gv.saomai@veltrane.test', { role: 'student', context: null, platform: false, personal: null, workspaces: ['sao-mai:teacher:edit'] }],
    [
      'gv.sua@veltrane.test',
      { role: 'student', context: null, platform: false, personal: null, workspaces: ['veltrane:teacher:edit', 'sao-mai:teacher:view'] },
    ],
    [
      'gv.xem@veltrane.test',
      { role: 'student', context: 'sao-mai:student', platform: false, personal: 'sao-mai', workspaces: ['veltrane:teacher:view'] },
    ],
    ['hv.an@veltrane.test', { role: 'student', context: 'veltrane:student', platform: false, personal: 'veltrane', workspaces: [] }],
    ['nguoidung@veltrane.test', { role: 'student', context: null, platform: false, personal: null, workspaces: [] }],
  ])('%s', async (email, expected) => {
    const session = await signIn(server, email);
    expect(session.user.email).toBe(email);
    expect(summary(session.user)).toEqual(expected);
  });
});
