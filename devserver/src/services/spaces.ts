import type { OrgContext, Permission, SessionRole, UserSpaces } from '../../../ui/core/contract';
import type { Db } from '../db/connection';
import { isPlatformAdmin, type UserRow } from './users';

export interface MembershipView {
  orgId: string;
  orgName: string;
  orgSlug: string;
  isMain: boolean;
  isOwner: boolean;
  role: SessionRole;
  permission: Permission;
  joinedAt: string;
}

interface MembershipJoinRow {
  org_id: string;
  name: string;
  slug: string;
  is_main: number;
  owner_id: string | null;
  role: SessionRole;
  permission: Permission;
  joined_at: string;
}

function toView(row: MembershipJoinRow, userId: string): MembershipView {
  const isOwner = row.owner_id === userId;
  return {
    orgId: row.org_id,
    orgName: row.name,
    orgSlug: row.slug,
    isMain: row.is_main === 1,
    isOwner,
    // The owner administers the organisation whatever role the membership row says.
    role: isOwner ? 'admin' : row.role,
    permission: isOwner ? 'edit' : row.permission,
    joinedAt: row.joined_at,
  };
}

/** The user's memberships, main organisation first, then by joining time. */
export function listMemberships(db: Db, userId: string): MembershipView[] {
  const rows = db
    .prepare(
      `SELECT m.org_id, o.name, o.slug, o.is_main, o.owner_id, m.role, m.permission, m.joined_at
         FROM memberships m JOIN organizations o ON o.id = m.org_id
        WHERE m.user_id = ?
        ORDER BY o.is_main DESC, m.joined_at, o.name`,
    )
    .all(userId) as MembershipJoinRow[];
  return rows.map((row) => toView(row, userId));
}

/** The organisation a user learns in: their first student membership. */
export function personalMembership(memberships: MembershipView[]): MembershipView | undefined {
  return memberships.find((m) => m.role === 'student');
}

/**
 * The context a fresh token carries before the user picks a workspace: the personal space's
 * organisation for learners, none for everybody else.
 */
export function defaultContextOrgId(memberships: MembershipView[]): string | null {
  return personalMembership(memberships)?.orgId ?? null;
}

interface OrganizationRow {
  id: string;
  name: string;
  slug: string;
  owner_id: string | null;
}

/**
 * The context `user` has in organisation `orgId`: their membership there, or full rights for a
 * platform administrator who is not a member. Undefined when the user may not enter it.
 */
export function resolveOrgContext(db: Db, user: UserRow, orgId: string): OrgContext | undefined {
  const membership = listMemberships(db, user.id).find((m) => m.orgId === orgId);
  if (membership) {
    return {
      orgId: membership.orgId,
      name: membership.orgName,
      slug: membership.orgSlug,
      isOwner: membership.isOwner,
      permission: membership.permission,
      role: membership.role,
    };
  }
  if (!isPlatformAdmin(user)) return undefined;
  const org = db.prepare('SELECT id, name, slug, owner_id FROM organizations WHERE id = ?').get(orgId) as
    | OrganizationRow
    | undefined;
  if (!org) return undefined;
  return { orgId: org.id, name: org.name, slug: org.slug, isOwner: org.owner_id === user.id, permission: 'edit', role: 'admin' };
}

/** The spaces the user may enter; `active` marks the entry of the current context. */
export function buildSpaces(user: UserRow, memberships: MembershipView[], current: OrgContext | null): UserSpaces {
  const personal = personalMembership(memberships);
  return {
    personal: personal
      ? {
          active: current?.orgId === personal.orgId && current.role === 'student',
          orgId: personal.orgId,
          orgName: personal.orgName,
          orgSlug: personal.orgSlug,
        }
      : null,
    platform: isPlatformAdmin(user),
    workspaces: memberships
      .filter((m) => m.role !== 'student')
      .map((m) => ({
        active: current?.orgId === m.orgId,
        isOwner: m.isOwner,
        orgId: m.orgId,
        orgName: m.orgName,
        orgSlug: m.orgSlug,
        permission: m.permission,
        role: m.role,
      })),
  };
}
