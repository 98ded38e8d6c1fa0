import { isoAfter } from '../config';
import { hashToken, newSixDigitCode, sameHash } from '../security/tokens';
import type { AppContext } from './context';

export type CodePurpose = 'sign_in' | 'verify_email' | 'password_reset';

function codeHash(userId: string, purpose: CodePurpose, code: string): string {
  return hashToken(`${purpose}:${userId}:${code}`);
}

/** Issues a fresh code; earlier unused codes of the same purpose stop working. */
export function issueCode(ctx: AppContext, userId: string, purpose: CodePurpose): string {
  const code = newSixDigitCode();
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    ctx.db
      .prepare('UPDATE one_time_codes SET consumed_at = ? WHERE user_id = ? AND purpose = ? AND consumed_at IS NULL')
      .run(now, userId, purpose);
    ctx.db
      .prepare('INSERT INTO one_time_codes (user_id, purpose, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)')
      .run(userId, purpose, codeHash(userId, purpose, code), now, isoAfter(ctx.clock, ctx.settings.otpTtlSec));
  })();
  return code;
}

interface CodeRow {
  id: number;
  code_hash: string;
  attempts: number;
}

function liveCode(ctx: AppContext, userId: string, purpose: CodePurpose): CodeRow | undefined {
  return ctx.db
    .prepare(
      `SELECT id, code_hash, attempts FROM one_time_codes
        WHERE user_id = ? AND purpose = ? AND consumed_at IS NULL AND expires_at > ?
        ORDER BY id DESC LIMIT 1`,
    )
    .get(userId, purpose, ctx.nowIso()) as CodeRow | undefined;
}

/** Whether a code of this purpose was issued within the code lifetime (used or not). */
export function codeIssuedRecently(ctx: AppContext, userId: string, purpose: CodePurpose): boolean {
  const since = new Date(ctx.clock.now().getTime() - ctx.settings.otpTtlSec * 1000).toISOString();
  return (
    ctx.db
      .prepare('SELECT 1 FROM one_time_codes WHERE user_id = ? AND purpose = ? AND created_at > ? LIMIT 1')
      .get(userId, purpose, since) !== undefined
  );
}

/**
 * Uses up the live code when `code` matches it. A wrong guess counts against the code, which is
 * burnt after the configured number of wrong guesses.
 */
export function consumeCode(ctx: AppContext, userId: string, purpose: CodePurpose, code: string): boolean {
  return ctx.db.transaction(() => {
    const row = liveCode(ctx, userId, purpose);
    if (!row) return false;
    if (sameHash(row.code_hash, codeHash(userId, purpose, code))) {
      ctx.db.prepare('UPDATE one_time_codes SET consumed_at = ? WHERE id = ?').run(ctx.nowIso(), row.id);
      return true;
    }
    const attempts = row.attempts + 1;
    ctx.db
      .prepare('UPDATE one_time_codes SET attempts = ?, consumed_at = ? WHERE id = ?')
      .run(attempts, attempts >= ctx.settings.otpMaxAttempts ? ctx.nowIso() : null, row.id);
    return false;
  })();
}
