import type { FastifyPluginCallback } from 'fastify';
import {
  emailCodeBodySchema,
  emailOnlyBodySchema,
  resetPasswordBodySchema,
  type ResetVerifyAnswer,
} from '../../../ui/core/contract/registration';
import { ok } from '../http/envelope';
import { tooManyRequests, unprocessable } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import { mailNewCode } from '../services/code-mail';
import type { AppContext } from '../services/context';
import { consumeCode } from '../services/one-time-codes';
import { issueResetToken, resetPassword } from '../services/password-reset';
import { takeRateLimit } from '../services/rate-limit';
import { findUserByEmail } from '../services/users';

export const INVALID_RESET_TOKEN_MESSAGE = 'Reset token is invalid or has expired';

/** Forgotten passwords: an e-mailed code earns a short-lived reset token, which sets a new password. */
export function passwordRecoveryRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    // Answers alike for unknown addresses, so it reveals no accounts.
    app.post('/auth/password/forgot', (request) => {
      const body = parseInput(emailOnlyBodySchema, request.body);
      if (!takeRateLimit(ctx, `password-forgot:${body.email.toLowerCase()}`, ctx.settings.resendPerMinute)) {
        throw tooManyRequests();
      }
      const user = findUserByEmail(ctx.db, body.email);
      // An account without a password (a linked student) is entered only through its staff member.
      if (user?.password_hash) mailNewCode(ctx, user, 'password_reset');
      return ok(null);
    });

    app.post('/auth/password/reset/verify', (request) => {
      const body = parseInput(emailCodeBodySchema, request.body);
      const user = findUserByEmail(ctx.db, body.email);
      if (!user || !consumeCode(ctx, user.id, 'password_reset', body.otp)) throw unprocessable(messages.invalidCode);
      const answer: ResetVerifyAnswer = { resetToken: issueResetToken(ctx, user.id) };
      return ok(answer);
    });

    app.post('/auth/password/reset', async (request) => {
      const body = parseInput(resetPasswordBodySchema, request.body);
      const user = findUserByEmail(ctx.db, body.email);
      if (!user || !(await resetPassword(ctx, user, body.resetToken, body.newPassword))) {
        throw unprocessable(INVALID_RESET_TOKEN_MESSAGE);
      }
      return ok(null);
    });
    done();
  };
}
