import type { OrgContext } from '../../../ui/core/contract';
import { newId } from '../security/tokens';
import type { AppContext } from './context';
import { findUserByEmail, findUserById, type UserRow } from './users';

/** An address for the linked student beside the staff member's own: `name.hocvien@domain`, numbered if taken. */
function linkedStudentEmail(ctx: AppContext, staffEmail: string): string {
  const at = staffEmail.lastIndexOf('@');
  const local = staffEmail.slice(0, at);
  const domain = staffEmail.slice(at + 1);
  for (let n = 1; ; n++) {
    const candidate = `${local}.hocvien${n === 1 ? '' : n}@${domain}`;
    if (!findUserByEmail(ctx.db, candidate)) return candidate;
  }
}

/**
 * Creates the staff member's linked student: an active account without a password (it is
 * entered only through its staff member) that learns in the organisation of `org`.
 */
export function createLinkedStudent(ctx: AppContext, staff: UserRow, org: OrgContext): UserRow {
  const now = ctx.nowIso();
  const id = newId();
  ctx.db.transaction(() => {
    ctx.db
      .prepare(
        `INSERT INTO users (id, email, password_hash, full_name, status, platform_role, email_verified_at, created_at, updated_at)
         VALUES (?, ?, NULL, ?, 'active', 'user', ?, ?, ?)`,
      )
      .run(id, linkedStudentEmail(ctx, staff.email), `${staff.full_name} (học viên)`, now, now, now);
    ctx.db
      .prepare("INSERT INTO memberships (org_id, user_id, role, permission, joined_at) VALUES (?, ?, 'student', 'view', ?)")
      .run(org.orgId, id, now);
    ctx.db.prepare('UPDATE users SET linked_student_id = ?, updated_at = ? WHERE id = ?').run(id, now, staff.id);
  })();
  const created = findUserById(ctx.db, id);
  if (!created) throw new Error('the linked student was not stored');
  return created;
}

export function findLinkedStudent(ctx: AppContext, staff: UserRow): UserRow | undefined {
  return staff.linked_student_id ? findUserById(ctx.db, staff.linked_student_id) : undefined;
}
