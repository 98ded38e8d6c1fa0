import type { FastifyPluginCallback } from 'fastify';
import {
  emailCodeBodySchema,
  emailOnlyBodySchema,
  registerBodySchema,
  type VerifyEmailAnswer,
} from '../../../ui/core/contract/registration';
import { ok } from '../http/envelope';
import { tooManyRequests, unprocessable } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import { mailNewCode } from '../services/code-mail';
import type { AppContext } from '../services/context';
import { consumeCode } from '../services/one-time-codes';
import { takeRateLimit } from '../services/rate-limit';
import { completeEmailVerification, registerAccount } from '../services/registration';
import { findUserByEmail } from '../services/users';

/** Sign-up, e-mail verification and a new verification code. */
export function registrationRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.post('/auth/users', async (request) => {
      const body = parseInput(registerBodySchema, request.body);
      const user = await registerAccount(ctx, body);
      mailNewCode(ctx, user, 'verify_email');
      return ok(null);
    });

    app.post('/auth/users/verify-email', (request) => {
      const body = parseInput(emailCodeBodySchema, request.body);
      const user = findUserByEmail(ctx.db, body.email);
      if (!user || user.status !== 'pending' || !consumeCode(ctx, user.id, 'verify_email', body.otp)) {
        throw unprocessable(messages.invalidCode);
      }
      const answer: VerifyEmailAnswer = { status: completeEmailVerification(ctx, user) };
      return ok(answer);
    });

    // Answers alike whether or not the address waits for verification, so it reveals no accounts.
    app.post('/auth/users/resend-verification', (request) => {
      const body = parseInput(emailOnlyBodySchema, request.body);
      if (!takeRateLimit(ctx, `resend-verification:${body.email.toLowerCase()}`, ctx.settings.resendPerMinute)) {
        throw tooManyRequests();
      }
      const user = findUserByEmail(ctx.db, body.email);
      if (user?.status === 'pending') mailNewCode(ctx, user, 'verify_email');
      return ok(null);
    });
    done();
  };
}
