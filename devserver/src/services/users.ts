import type { AccountStatus } from '../../../ui/core/contract';
import type { Db } from '../db/connection';

export interface UserRow {
  id: string;
  email: string;
  password_hash: string | null;
  full_name: string;
  phone: string | null;
  avatar_url: string | null;
  status: AccountStatus;
  platform_role: 'admin' | 'user';
  email_verified_at: string | null;
  linked_student_id: string | null;
  created_at: string;
  updated_at: string;
}

export function findUserByEmail(db: Db, email: string): UserRow | undefined {
  return db.prepare('SELECT * FROM users WHERE email = ?').get(email.trim()) as UserRow | undefined;
}

export function findUserById(db: Db, id: string): UserRow | undefined {
  return db.prepare('SELECT * FROM users WHERE id = ?').get(id) as UserRow | undefined;
}

/** Only these statuses may use the system. */
export function canUseSystem(status: AccountStatus): boolean {
  return status === 'approved' || status === 'active';
}

export function isPlatformAdmin(user: Pick<UserRow, 'platform_role'>): boolean {
  return user.platform_role === 'admin';
}
