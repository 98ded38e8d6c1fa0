import type { AccountStatus } from '../../../ui/core/contract';
import type { RegisterBody } from '../../../ui/core/contract/registration';
import { conflict } from '../http/errors';
import { hashPassword } from '../security/passwords';
import { newId } from '../security/tokens';
import { statusAfterVerification } from './account-approval';
import type { AppContext } from './context';
import { findUserByEmail, findUserById, type UserRow } from './users';

export const EMAIL_TAKEN_MESSAGE = 'Email already registered';

/** Creates an account waiting for its e-mail to be verified; an address may register once. */
export async function registerAccount(ctx: AppContext, body: RegisterBody): Promise<UserRow> {
  if (findUserByEmail(ctx.db, body.email)) throw conflict(EMAIL_TAKEN_MESSAGE);
  const passwordHash = await hashPassword(body.password);
  const id = newId();
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    // Checked again inside the transaction: the hash above gave another request time to register.
    if (findUserByEmail(ctx.db, body.email)) throw conflict(EMAIL_TAKEN_MESSAGE);
    ctx.db
      .prepare(
        `INSERT INTO users (id, email, password_hash, full_name, status, created_at, updated_at)
         VALUES (?, ?, ?, ?, 'pending', ?, ?)`,
      )
      .run(id, body.email, passwordHash, body.fullName, now, now);
    ctx.db
      .prepare('INSERT INTO student_profiles (user_id, dob, occupation, institution, updated_at) VALUES (?, ?, ?, ?, ?)')
      .run(id, body.dob ?? null, body.occupation ?? null, body.institution ?? null, now);
  })();
  const user = findUserById(ctx.db, id);
  if (!user) throw new Error('the new account vanished');
  return user;
}

interface ProfileRow {
  dob: string | null;
  occupation: string | null;
  institution: string | null;
}

/**
 * Marks the e-mail verified and decides the account's status by the approval rules. An account
 * that waits is put in the home organisation's queue of sign-ups.
 */
export function completeEmailVerification(ctx: AppContext, user: UserRow): AccountStatus {
  const profile = ctx.db.prepare('SELECT dob, occupation, institution FROM student_profiles WHERE user_id = ?').get(user.id) as
    | ProfileRow
    | undefined;
  const status = statusAfterVerification(ctx, {
    email: user.email,
    dob: profile?.dob ?? null,
    occupation: profile?.occupation ?? null,
    institution: profile?.institution ?? null,
  });
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    ctx.db
      .prepare("UPDATE users SET status = ?, email_verified_at = ?, updated_at = ? WHERE id = ? AND status = 'pending'")
      .run(status, now, now, user.id);
    if (status !== 'registered') return;
    const home = ctx.db.prepare('SELECT id FROM organizations WHERE is_main = 1 ORDER BY created_at LIMIT 1').get() as
      | { id: string }
      | undefined;
    const waiting = ctx.db
      .prepare("SELECT 1 FROM account_requests WHERE user_id = ? AND status = 'pending'")
      .get(user.id);
    if (home && !waiting) {
      ctx.db
        .prepare('INSERT INTO account_requests (id, org_id, user_id, created_at) VALUES (?, ?, ?, ?)')
        .run(newId(), home.id, user.id, now);
    }
  })();
  return status;
}
