import type { DeviceInfo } from '../../../ui/core/contract';
import { isoAfter } from '../config';
import { hashToken, newId, newToken } from '../security/tokens';
import type { AppContext } from './context';
import { listMemberships } from './spaces';
import { findUserById, isPlatformAdmin, type UserRow } from './users';

export interface DeviceSessionRow {
  id: string;
  user_id: string;
  device_id: string | null;
  device_type: string | null;
  device_name: string | null;
  location: string | null;
  ip_address: string | null;
  created_at: string;
  last_active_at: string;
  expires_at: string;
  revoked_at: string | null;
}

export interface ClientMeta {
  ipAddress: string | null;
  userAgent: string | null;
}

export const DEVICE_POLICY_KEY = 'device_policy';

function maxConcurrentDevices(ctx: AppContext): number | null {
  const row = ctx.db.prepare('SELECT value FROM settings WHERE key = ?').get(DEVICE_POLICY_KEY) as
    | { value: string }
    | undefined;
  if (!row) return null;
  const parsed = JSON.parse(row.value) as { maxConcurrentDevices?: unknown };
  return typeof parsed.maxConcurrentDevices === 'number' ? parsed.maxConcurrentDevices : null;
}

/** The device limit concerns learners: accounts that administer or teach nowhere. */
function isLearnerOnly(ctx: AppContext, user: UserRow): boolean {
  return !isPlatformAdmin(user) && listMemberships(ctx.db, user.id).every((m) => m.role === 'student');
}

function liveSessionsOldestFirst(ctx: AppContext, userId: string): DeviceSessionRow[] {
  return ctx.db
    .prepare(
      `SELECT * FROM device_sessions
        WHERE user_id = ? AND revoked_at IS NULL AND expires_at > ?
        ORDER BY created_at, rowid`,
    )
    .all(userId, ctx.nowIso()) as DeviceSessionRow[];
}

/** Signs out a learner's oldest sessions so that a new one stays within the device limit. */
function makeRoomForNewSession(ctx: AppContext, user: UserRow): void {
  const max = maxConcurrentDevices(ctx);
  if (max === null || !isLearnerOnly(ctx, user)) return;
  const live = liveSessionsOldestFirst(ctx, user.id);
  for (const session of live.slice(0, Math.max(0, live.length - max + 1))) revokeSession(ctx, session.id);
}

/** Opens a device session; the returned refresh token exists nowhere else in clear. */
export function openDeviceSession(
  ctx: AppContext,
  user: UserRow,
  device: DeviceInfo,
  client: ClientMeta,
): { sessionId: string; refreshToken: string } {
  makeRoomForNewSession(ctx, user);
  const sessionId = newId();
  const refreshToken = newToken();
  const now = ctx.nowIso();
  ctx.db
    .prepare(
      `INSERT INTO device_sessions (id, user_id, refresh_token_hash, device_id, device_type, device_name, location,
                                    ip_address, user_agent, created_at, last_active_at, expires_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      sessionId,
      user.id,
      hashToken(refreshToken),
      device.deviceId,
      device.deviceType,
      device.deviceName,
      device.location ?? null,
      client.ipAddress,
      client.userAgent,
      now,
      now,
      isoAfter(ctx.clock, ctx.settings.refreshTokenTtlSec),
    );
  return { sessionId, refreshToken };
}

export function issueAccessToken(ctx: AppContext, sessionId: string, orgId: string | null): string {
  const token = newToken();
  ctx.db
    .prepare('INSERT INTO access_tokens (token_hash, session_id, org_id, created_at, expires_at) VALUES (?, ?, ?, ?, ?)')
    .run(hashToken(token), sessionId, orgId, ctx.nowIso(), isoAfter(ctx.clock, ctx.settings.accessTokenTtlSec));
  return token;
}

export function findLiveSessionByRefreshToken(ctx: AppContext, refreshToken: string): DeviceSessionRow | undefined {
  return ctx.db
    .prepare('SELECT * FROM device_sessions WHERE refresh_token_hash = ? AND revoked_at IS NULL AND expires_at > ?')
    .get(hashToken(refreshToken), ctx.nowIso()) as DeviceSessionRow | undefined;
}

export interface ResolvedAccessToken {
  session: DeviceSessionRow;
  user: UserRow;
  orgId: string | null;
}

/**
 * Finds the session behind an access token. Expired tokens resolve only with `allowExpired`
 * (signing out with a stale token still ends its session); revoked sessions never resolve.
 */
export function resolveAccessToken(
  ctx: AppContext,
  token: string,
  { allowExpired = false }: { allowExpired?: boolean } = {},
): ResolvedAccessToken | undefined {
  const row = ctx.db
    .prepare(
      `SELECT t.org_id, t.expires_at AS token_expires_at, s.*
         FROM access_tokens t JOIN device_sessions s ON s.id = t.session_id
        WHERE t.token_hash = ? AND s.revoked_at IS NULL`,
    )
    .get(hashToken(token)) as (DeviceSessionRow & { org_id: string | null; token_expires_at: string }) | undefined;
  if (!row) return undefined;
  const now = ctx.nowIso();
  if (!allowExpired && (row.token_expires_at <= now || row.expires_at <= now)) return undefined;
  const user = findUserById(ctx.db, row.user_id);
  if (!user) return undefined;
  const { org_id: orgId, token_expires_at: _expiry, ...session } = row;
  return { session, user, orgId };
}

/** Records activity at most once a minute per session. */
export function touchSession(ctx: AppContext, session: DeviceSessionRow): void {
  const now = ctx.clock.now();
  if (now.getTime() - Date.parse(session.last_active_at) < 60_000) return;
  ctx.db.prepare('UPDATE device_sessions SET last_active_at = ? WHERE id = ?').run(now.toISOString(), session.id);
}

/** Ends a session: its refresh token and access tokens stop working and its event streams close. */
export function revokeSession(ctx: AppContext, sessionId: string): void {
  ctx.db.transaction(() => {
    ctx.db.prepare('UPDATE device_sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL').run(ctx.nowIso(), sessionId);
    ctx.db.prepare('DELETE FROM access_tokens WHERE session_id = ?').run(sessionId);
  })();
  ctx.hub.closeSession(sessionId);
}
