import { isoAfter } from '../config';
import { hashPassword } from '../security/passwords';
import { hashToken, newToken } from '../security/tokens';
import type { AppContext } from './context';
import { revokeSession } from './sessions';
import type { UserRow } from './users';

/** How long a reset token, earned with an e-mailed code, allows choosing a new password. */
export const RESET_TOKEN_TTL_SEC = 15 * 60;

/** Issues a reset token for the user; earlier unused ones stop working. Only its hash is stored. */
export function issueResetToken(ctx: AppContext, userId: string): string {
  const token = newToken();
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    ctx.db.prepare('UPDATE password_reset_tokens SET used_at = ? WHERE user_id = ? AND used_at IS NULL').run(now, userId);
    ctx.db
      .prepare('INSERT INTO password_reset_tokens (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)')
      .run(hashToken(token), userId, now, isoAfter(ctx.clock, RESET_TOKEN_TTL_SEC));
  })();
  return token;
}

/**
 * Sets the new password when the token is the user's, unused and unexpired; the token is used up
 * and every session of the user is signed out. Returns false for a token that is no longer valid.
 */
export async function resetPassword(ctx: AppContext, user: UserRow, token: string, newPassword: string): Promise<boolean> {
  const passwordHash = await hashPassword(newPassword);
  const now = ctx.nowIso();
  const applied = ctx.db.transaction(() => {
    const used = ctx.db
      .prepare(
        `UPDATE password_reset_tokens SET used_at = ?
          WHERE token_hash = ? AND user_id = ? AND used_at IS NULL AND expires_at > ?`,
      )
      .run(now, hashToken(token), user.id, now);
    if (used.changes !== 1) return false;
    ctx.db.prepare('UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?').run(passwordHash, now, user.id);
    return true;
  })();
  if (!applied) return false;
  const live = ctx.db
    .prepare('SELECT id FROM device_sessions WHERE user_id = ? AND revoked_at IS NULL')
    .all(user.id) as { id: string }[];
  for (const session of live) revokeSession(ctx, session.id);
  return true;
}
