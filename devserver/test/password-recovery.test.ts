import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { resetVerifyAnswerSchema } from '../../ui/core/contract/registration';
import { RESET_TOKEN_TTL_SEC } from '../src/services/password-reset';
import { latestCodeOfKind, signInWith } from './account-flows';
import { call, DEMO_PASSWORD, mailTo, otherCode, passwordStep, startServer, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

const NEW_PASSWORD = 'mat-khau-dat-lai-2026';

const forgot = (email: string) => call(server, 'POST', '/auth/password/forgot', { body: { email } });
const verifyResetCode = (email: string, otp: string) =>
  call(server, 'POST', '/auth/password/reset/verify', { body: { email, otp } });
const reset = (email: string, resetToken: string, newPassword = NEW_PASSWORD) =>
  call(server, 'POST', '/auth/password/reset', { body: { email, resetToken, newPassword } });

/** Asks for a code and proves it; gives the reset token. */
async function resetToken(email: string): Promise<string> {
  expect((await forgot(email)).status).toBe(200);
  const result = await verifyResetCode(email, await latestCodeOfKind(server, email, 'password_reset'));
  expect(result.status).toBe(200);
  return resetVerifyAnswerSchema.parse(result.body.data).resetToken;
}

describe('password recovery', () => {
  it('sets the new password, refuses the old one and signs out every session', async () => {
    const email = 'hv.an@veltrane.test';
    const before = await signInWith(server, email, DEMO_PASSWORD);
    const token = await resetToken(email);
    expect((await reset(email, token)).status).toBe(200);

    expect((await passwordStep(server, email, DEMO_PASSWORD)).status).toBe(401);
    await expect(signInWith(server, email, NEW_PASSWORD)).resolves.toMatchObject({ user: { email } });
    const refreshed = await call(server, 'POST', '/auth/sessions/refresh', { body: { refreshToken: before.refreshToken } });
    expect(refreshed.status).toBe(401);
  });

  it('refuses a wrong code with 422 and still takes the right one', async () => {
    const email = 'hv.binh@veltrane.test';
    await forgot(email);
    const code = await latestCodeOfKind(server, email, 'password_reset');
    const wrong = await verifyResetCode(email, otherCode(code));
    expect(wrong.status).toBe(422);
    expect(wrong.body.message).toBe('Invalid or expired verification code');
    expect((await verifyResetCode(email, code)).status).toBe(200);
  });

  it.each(['used once already', 'expired', 'replaced by a newer one'] as const)(
    'answers 422 for a reset token that was %s',
    async (spoilt) => {
      const email = 'gv.xem@veltrane.test';
      const token = await resetToken(email);
      if (spoilt === 'used once already') expect((await reset(email, token)).status).toBe(200);
      if (spoilt === 'expired') server.clock.advance(RESET_TOKEN_TTL_SEC + 1);
      if (spoilt === 'replaced by a newer one') await resetToken(email);
      const result = await reset(email, token, 'yet-another-password');
      expect(result.status).toBe(422);
      expect(result.body.message).toBe('Reset token is invalid or has expired');
      server.clock.advance(61); // a new minute for the next case's code requests
    },
  );

  it("refuses another account's reset token", async () => {
    const token = await resetToken('gv.saomai@veltrane.test');
    expect((await reset('chu.saomai@veltrane.test', token)).status).toBe(422);
    expect((await reset('gv.saomai@veltrane.test', token)).status).toBe(200);
  });

  it('refuses a new password shorter than 8 characters and keeps the token usable', async () => {
    const email = 'admin@veltrane.test';
    const token = await resetToken(email);
    const result = await reset(email, token, 'ngan');
    expect(result.status).toBe(422);
    expect(result.body.details).toEqual(expect.arrayContaining([expect.objectContaining({ path: 'newPassword' })]));
    expect((await reset(email, token)).status).toBe(200);
  });

  it.each([
    ['an unknown address', 'khong.co@example.vn'],
    ['an account without a password', 'gv.sua.hocvien@veltrane.test'],
  ])('answers alike for %s but mails nothing', async (_case, email) => {
    expect((await forgot(email)).status).toBe(200);
    expect(await mailTo(server, email)).toEqual([]);
  });

  it('answers 429 once the requests of a minute are used up, and accepts again a minute later', async () => {
    const email = 'nguoidung@veltrane.test';
    for (let i = 0; i < server.app.appContext.settings.resendPerMinute; i++) expect((await forgot(email)).status).toBe(200);
    const refused = await forgot(email);
    expect(refused.status).toBe(429);
    expect(refused.body.error).toBe('TooManyRequestsError');
    server.clock.advance(61);
    expect((await forgot(email)).status).toBe(200);
  });
});
