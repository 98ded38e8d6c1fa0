import type { FastifyRequest } from 'fastify';
import type { OrgContext } from '../../../ui/core/contract';
import type { AppContext } from '../services/context';
import { resolveAccessToken, touchSession, type DeviceSessionRow } from '../services/sessions';
import { resolveOrgContext } from '../services/spaces';
import { canUseSystem, isPlatformAdmin, type UserRow } from '../services/users';
import { forbidden, missingOrgContext, unauthorized } from './errors';
import { messages } from './messages';

/** Who is calling, through which session, in which organisation context (checked live). */
export interface AuthContext {
  user: UserRow;
  session: DeviceSessionRow;
  org: OrgContext | null;
}

export function bearerToken(request: FastifyRequest): string | undefined {
  const header = request.headers.authorization;
  if (!header) return undefined;
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
  return match?.[1];
}

/**
 * Resolves an access token. A context whose membership has gone since the token was issued
 * counts as no context.
 */
export function authenticateToken(ctx: AppContext, token: string | undefined): AuthContext | undefined {
  if (!token) return undefined;
  const resolved = resolveAccessToken(ctx, token);
  if (!resolved || !canUseSystem(resolved.user.status)) return undefined;
  touchSession(ctx, resolved.session);
  const org = resolved.orgId ? (resolveOrgContext(ctx.db, resolved.user, resolved.orgId) ?? null) : null;
  return { user: resolved.user, session: resolved.session, org };
}

export function authenticate(ctx: AppContext, request: FastifyRequest): AuthContext {
  const token = bearerToken(request);
  if (!token) throw unauthorized();
  const auth = authenticateToken(ctx, token);
  if (!auth) throw unauthorized(messages.invalidToken);
  return auth;
}

export function requireOrg(auth: AuthContext): OrgContext {
  if (!auth.org) throw missingOrgContext();
  return auth.org;
}

export function requireStaff(auth: AuthContext): OrgContext {
  const org = requireOrg(auth);
  if (org.role !== 'admin' && org.role !== 'teacher') throw forbidden(messages.staffOnly);
  return org;
}

export function requirePlatformAdmin(auth: AuthContext): void {
  if (!isPlatformAdmin(auth.user)) throw forbidden(messages.platformAdminOnly);
}
