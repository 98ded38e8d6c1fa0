import type { FastifyPluginCallback, FastifyRequest } from 'fastify';
import {
  passwordStepBodySchema,
  refreshBodySchema,
  resendOtpBodySchema,
  signOutBodySchema,
  verifyOtpBodySchema,
} from '../../../ui/core/contract';
import { bearerToken } from '../http/auth';
import { ok } from '../http/envelope';
import { forbidden, tooManyRequests, unauthorized, unprocessable } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import { verifyAgainstNothing, verifyPassword } from '../security/passwords';
import { mailNewCode } from '../services/code-mail';
import type { AppContext } from '../services/context';
import { codeIssuedRecently, consumeCode } from '../services/one-time-codes';
import { takeRateLimit } from '../services/rate-limit';
import { toSessionUser } from '../services/session-user';
import {
  findLiveSessionByRefreshToken,
  issueAccessToken,
  openDeviceSession,
  resolveAccessToken,
  revokeSession,
  type ClientMeta,
} from '../services/sessions';
import { defaultContextOrgId, listMemberships, resolveOrgContext } from '../services/spaces';
import { canUseSystem, findUserByEmail, findUserById, type UserRow } from '../services/users';

function clientMeta(request: FastifyRequest): ClientMeta {
  return { ipAddress: request.ip, userAgent: request.headers['user-agent'] ?? null };
}

/** Refuses accounts that may not use the system, with the messages the client tells apart. */
function assertMaySignIn(user: UserRow): void {
  if (user.status === 'suspended') throw unauthorized(messages.suspended);
  if (!canUseSystem(user.status)) throw unauthorized(messages.notApproved);
}

/** A new access token for the session, in the context a fresh token starts with. */
function startingToken(ctx: AppContext, sessionId: string, user: UserRow) {
  const orgId = defaultContextOrgId(listMemberships(ctx.db, user.id));
  const org = orgId ? (resolveOrgContext(ctx.db, user, orgId) ?? null) : null;
  return { accessToken: issueAccessToken(ctx, sessionId, org ? org.orgId : null), user: toSessionUser(ctx.db, user, org) };
}

export function authSessionRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    // Password step: a correct password earns an e-mailed code, never a session.
    app.post('/auth/sessions', async (request) => {
      const body = parseInput(passwordStepBodySchema, request.body);
      const user = findUserByEmail(ctx.db, body.email);
      const passwordOk = user
        ? await verifyPassword(body.password, user.password_hash)
        : await verifyAgainstNothing(body.password);
      if (!user || !passwordOk) throw unauthorized(messages.invalidCredentials);
      if (user.status === 'pending') {
        mailNewCode(ctx, user, 'verify_email');
        return ok({ nextStep: 'verify-email' });
      }
      assertMaySignIn(user);
      mailNewCode(ctx, user, 'sign_in');
      return ok({ nextStep: 'verify-otp' });
    });

    app.post('/auth/sessions/verify-otp', (request) => {
      const body = parseInput(verifyOtpBodySchema, request.body);
      const user = findUserByEmail(ctx.db, body.email);
      if (!user || !consumeCode(ctx, user.id, 'sign_in', body.otp)) throw unprocessable(messages.invalidCode);
      assertMaySignIn(user);
      if (user.status === 'approved') {
        ctx.db.prepare("UPDATE users SET status = 'active', updated_at = ? WHERE id = ?").run(ctx.nowIso(), user.id);
        user.status = 'active';
      }
      const { sessionId, refreshToken } = openDeviceSession(ctx, user, body, clientMeta(request));
      const { accessToken, user: sessionUser } = startingToken(ctx, sessionId, user);
      return ok({ accessToken, refreshToken, user: sessionUser });
    });

    // Answers alike whether or not the address exists, so it reveals no accounts.
    app.post('/auth/sessions/resend-otp', (request) => {
      const body = parseInput(resendOtpBodySchema, request.body);
      if (!takeRateLimit(ctx, `resend-otp:${body.email.toLowerCase()}`, ctx.settings.resendPerMinute)) {
        throw tooManyRequests();
      }
      const user = findUserByEmail(ctx.db, body.email);
      // Only a sign-in that passed the password step recently may get a new code.
      if (user && canUseSystem(user.status) && codeIssuedRecently(ctx, user.id, 'sign_in')) {
        mailNewCode(ctx, user, 'sign_in');
      }
      return ok(null);
    });

    // The refresh token is kept: the client never replaces it.
    app.post('/auth/sessions/refresh', (request) => {
      const body = parseInput(refreshBodySchema, request.body);
      const session = findLiveSessionByRefreshToken(ctx, body.refreshToken);
      if (!session) throw unauthorized(messages.invalidRefreshToken);
      const user = findUserById(ctx.db, session.user_id);
      if (!user || !canUseSystem(user.status)) {
        revokeSession(ctx, session.id);
        throw unauthorized(user?.status === 'suspended' ? messages.suspended : messages.invalidRefreshToken);
      }
      ctx.db.prepare('UPDATE device_sessions SET last_active_at = ? WHERE id = ?').run(ctx.nowIso(), session.id);
      return ok(startingToken(ctx, session.id, user));
    });

    // Ends the session named by the refresh token and/or the (possibly expired) access token.
    app.delete('/auth/sessions/current', (request) => {
      const body = parseInput(signOutBodySchema, request.body);
      const token = bearerToken(request);
      const byToken = token ? resolveAccessToken(ctx, token, { allowExpired: true })?.session : undefined;
      const byRefresh = body.refreshToken ? findLiveSessionByRefreshToken(ctx, body.refreshToken) : undefined;
      if (byToken && byRefresh && byToken.id !== byRefresh.id) {
        throw forbidden('The access token and the refresh token belong to different sessions');
      }
      const session = byToken ?? byRefresh;
      if (!session) throw unauthorized(messages.invalidToken);
      revokeSession(ctx, session.id);
      return ok(null);
    });
    done();
  };
}
