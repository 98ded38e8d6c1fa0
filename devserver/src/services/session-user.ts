import { isSessionRole, type OrgContext, type SessionUser } from '../../../ui/core/contract';
import type { Db } from '../db/connection';
import { buildSpaces, listMemberships } from './spaces';
import type { UserRow } from './users';

/** The user record that sessions, renewals and context answers carry. */
export function toSessionUser(db: Db, user: UserRow, org: OrgContext | null): SessionUser {
  return {
    id: user.id,
    email: user.email,
    fullName: user.full_name,
    avatarUrl: user.avatar_url,
    role: org && isSessionRole(org.role) ? org.role : user.platform_role === 'admin' ? 'admin' : 'student',
    platformRole: user.platform_role,
    org,
    spaces: buildSpaces(user, listMemberships(db, user.id), org),
  };
}
