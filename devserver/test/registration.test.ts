import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { verifyEmailAnswerSchema } from '../../ui/core/contract/registration';
import { APPROVAL_RULES_KEY, ageOn } from '../src/services/account-approval';
import { latestCodeOfKind, signInWith } from './account-flows';
import { call, mailTo, otherCode, passwordStep, startServer, userIdByEmail, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

const PASSWORD = 'mat-khau-moi-2026';

function register(body: Record<string, unknown>) {
  return call(server, 'POST', '/auth/users', { body: { fullName: 'Phan Văn Đức', password: PASSWORD, ...body } });
}

const latestCode = (email: string, kind: string) => latestCodeOfKind(server, email, kind);

function verifyEmail(email: string, otp: string) {
  return call(server, 'POST', '/auth/users/verify-email', { body: { email, otp } });
}

async function registerAndVerify(email: string, extra: Record<string, unknown> = {}): Promise<string> {
  expect((await register({ email, ...extra })).status).toBe(200);
  const result = await verifyEmail(email, await latestCode(email, 'verify_email'));
  expect(result.status).toBe(200);
  return verifyEmailAnswerSchema.parse(result.body.data).status;
}

function setApprovalRules(rules: Record<string, unknown> | null): void {
  const { db } = server.app.appContext;
  db.prepare('DELETE FROM settings WHERE key = ?').run(APPROVAL_RULES_KEY);
  if (rules) {
    db.prepare('INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?)').run(
      APPROVAL_RULES_KEY,
      JSON.stringify(rules),
      new Date().toISOString(),
    );
  }
}

describe('registration', () => {
  it('creates an unverified account, mails a verification code and stores the profile as sent', async () => {
    const email = 'dang.ky.1@example.vn';
    const result = await register({ email, dob: '2004-02-29', occupation: 'student', institution: 'Trường Đại học Công nghệ' });
    expect(result.status).toBe(200);
    expect((await mailTo(server, email)).map((m) => m.kind)).toEqual(['verify_email']);
    const { db } = server.app.appContext;
    const id = userIdByEmail(server, email);
    expect(db.prepare('SELECT status, email_verified_at FROM users WHERE id = ?').get(id)).toEqual({
      status: 'pending',
      email_verified_at: null,
    });
    expect(db.prepare('SELECT dob, occupation, institution FROM student_profiles WHERE user_id = ?').get(id)).toEqual({
      dob: '2004-02-29',
      occupation: 'student',
      institution: 'Trường Đại học Công nghệ',
    });
    // The password step now asks for the e-mail first.
    const signInAttempt = await passwordStep(server, email, PASSWORD);
    expect(signInAttempt.body.data).toEqual({ nextStep: 'verify-email' });
  });

  it.each([
    ['an address that exists', 'hv.an@veltrane.test'],
    ['an address that exists in other letter case', 'HV.AN@Veltrane.Test'],
  ])('refuses %s with 409', async (_case, email) => {
    const result = await register({ email });
    expect(result.status).toBe(409);
    expect(result.body.error).toBe('ConflictError');
  });

  it.each([
    ['a password of 7 characters', { password: '1234567' }, 'password'],
    ['a password of 129 characters', { password: 'x'.repeat(129) }, 'password'],
    ['a blank full name', { fullName: '   ' }, 'fullName'],
    ['a date that does not exist', { dob: '2003-02-30' }, 'dob'],
    ['an unknown occupation', { occupation: 'retired' }, 'occupation'],
    ['a malformed e-mail', { email: 'khong-hop-le@' }, 'email'],
  ])('answers 422 for %s and creates nothing', async (_case, body, path) => {
    const email = `loi.${path}@example.vn`;
    const result = await register({ email, ...body });
    expect(result.status).toBe(422);
    expect(result.body.details).toEqual(expect.arrayContaining([expect.objectContaining({ path })]));
    expect(server.app.appContext.db.prepare('SELECT 1 FROM users WHERE email = ?').get(email)).toBeUndefined();
  });
});

describe('e-mail verification', () => {
  it('keeps the account pending after a wrong code and then takes the right one', async () => {
    const email = 'dang.ky.2@example.vn';
    await register({ email });
    const code = await latestCode(email, 'verify_email');
    const wrong = await verifyEmail(email, otherCode(code));
    expect(wrong.status).toBe(422);
    expect(wrong.body.message).toBe('Invalid or expired verification code');
    const right = await verifyEmail(email, code);
    expect(right.body.data).toEqual({ status: 'registered' });
    expect((await verifyEmail(email, code)).status).toBe(422);
  });

  it('puts an account that waits in the home organisation queue, and sign-in says it is not yet approved', async () => {
    const email = 'dang.ky.3@example.vn';
    expect(await registerAndVerify(email)).toBe('registered');
    const queued = server.app.appContext.db
      .prepare(
        `SELECT o.slug FROM account_requests r JOIN organizations o ON o.id = r.org_id
          WHERE r.user_id = ? AND r.status = 'pending'`,
      )
      .all(userIdByEmail(server, email));
    expect(queued).toEqual([{ slug: 'veltrane' }]);
    const attempt = await passwordStep(server, email, PASSWORD);
    expect(attempt.status).toBe(401);
    expect(attempt.body.message).toContain('not yet approved');
  });

  it('refuses a code that expired', async () => {
    const email = 'dang.ky.4@example.vn';
    await register({ email });
    const code = await latestCode(email, 'verify_email');
    server.clock.advance(server.app.appContext.settings.otpTtlSec + 1);
    expect((await verifyEmail(email, code)).status).toBe(422);
  });

  describe('automatic approval', () => {
    const student = { dob: '2005-06-01', occupation: 'student', institution: 'Trường Đại học Bách khoa Hà Nội' };
    const rules = {
      enabled: true,
      age_rule_enabled: true,
      age_min: 18,
      age_max: 25,
      occupation_rule_enabled: true,
      allowed_occupations: ['student'],
      school_rule_enabled: true,
      allowed_schools: ['trường đại học bách khoa hà nội'],
      edu_email_rule_enabled: false,
    };

    afterAll(() => {
      setApprovalRules(null);
    });

    it.each([
      ['every rule met', rules, 'duyet.1@example.vn', student, 'approved'],
      ['automatic approval off', { ...rules, enabled: false }, 'duyet.2@example.vn', student, 'registered'],
      ['too young', rules, 'duyet.3@example.vn', { ...student, dob: '2010-01-01' }, 'registered'],
      ['no birth date under the age rule', rules, 'duyet.4@example.vn', { occupation: 'student', institution: student.institution }, 'registered'],
      ['no birth date, age rule off', { ...rules, age_rule_enabled: false }, 'duyet.5@example.vn', { occupation: 'student', institution: student.institution }, 'approved'],
      ['an occupation not accepted', rules, 'duyet.6@example.vn', { ...student, occupation: 'employee' }, 'registered'],
      ['a school not listed', rules, 'duyet.7@example.vn', { ...student, institution: 'Trường khác' }, 'registered'],
      ['a non-academic e-mail under the e-mail rule', { ...rules, edu_email_rule_enabled: true }, 'duyet.8@example.vn', student, 'registered'],
      ['a listed school domain under the e-mail rule', { ...rules, edu_email_rule_enabled: true }, 'duyet.9@sv.hust.edu.vn', student, 'approved'],
    ])('%s', async (_case, stored, email, profile, expected) => {
      setApprovalRules(stored);
      expect(await registerAndVerify(email, profile)).toBe(expected);
    });

    it('lets an account approved at once sign in', async () => {
      setApprovalRules(rules);
      const email = 'duyet.10@example.vn';
      expect(await registerAndVerify(email, student)).toBe('approved');
      await expect(signInWith(server, email, PASSWORD)).resolves.toMatchObject({ user: { email } });
    });
  });

  it.each([
    ['2007-03-02', 19],
    ['2007-03-03', 18],
    ['2008-02-29', 18],
  ])('counts the age of someone born %s as %i on 2026-03-02', (dob, age) => {
    expect(ageOn(dob, '2026-03-02')).toBe(age);
  });
});

describe('new verification code', () => {
  const resend = (email: string) => call(server, 'POST', '/auth/users/resend-verification', { body: { email } });

  it('replaces the previous code of a pending account', async () => {
    const email = 'dang.ky.5@example.vn';
    await register({ email });
    const first = await latestCode(email, 'verify_email');
    expect((await resend(email)).status).toBe(200);
    const second = await latestCode(email, 'verify_email');
    expect((await mailTo(server, email)).filter((m) => m.kind === 'verify_email')).toHaveLength(2);
    if (first !== second) expect((await verifyEmail(email, first)).status).toBe(422);
    expect((await verifyEmail(email, second)).status).toBe(200);
  });

  it.each([
    ['an unknown address', 'khong.co@example.vn'],
    ['a verified account', 'hv.binh@veltrane.test'],
  ])('answers alike for %s but mails nothing', async (_case, email) => {
    expect((await resend(email)).status).toBe(200);
    expect((await mailTo(server, email)).filter((m) => m.kind === 'verify_email')).toEqual([]);
  });

  it('answers 429 once the requests of a minute are used up, and accepts again a minute later', async () => {
    const email = 'dang.ky.6@example.vn';
    await register({ email });
    for (let i = 0; i < server.app.appContext.settings.resendPerMinute; i++) expect((await resend(email)).status).toBe(200);
    const refused = await resend(email);
    expect(refused.status).toBe(429);
    expect(refused.body.error).toBe('TooManyRequestsError');
    server.clock.advance(61);
    expect((await resend(email)).status).toBe(200);
  });
});
