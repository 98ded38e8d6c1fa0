import type { MemberRecord, MembershipRole, Permission } from '../../../ui/core/contract';
import { conflict, notFound } from '../http/errors';
import { messages } from '../http/messages';
import type { AppContext } from './context';
import { findUserById } from './users';

interface OrganizationRow {
  id: string;
  owner_id: string | null;
}

function requireOrganization(ctx: AppContext, orgId: string): OrganizationRow {
  const org = ctx.db.prepare('SELECT id, owner_id FROM organizations WHERE id = ?').get(orgId) as
    | OrganizationRow
    | undefined;
  if (!org) throw notFound(messages.organizationNotFound);
  return org;
}

function requireUser(ctx: AppContext, userId: string): void {
  if (!findUserById(ctx.db, userId)) throw notFound(messages.userNotFound);
}

function membershipRole(ctx: AppContext, orgId: string, userId: string): string | undefined {
  const row = ctx.db.prepare('SELECT role FROM memberships WHERE org_id = ? AND user_id = ?').get(orgId, userId) as
    | { role: string }
    | undefined;
  return row?.role;
}

export interface MembershipChange {
  orgId: string;
  userId: string;
  role: MembershipRole;
  permission: Permission;
}

export function addMember(ctx: AppContext, change: MembershipChange): void {
  requireOrganization(ctx, change.orgId);
  requireUser(ctx, change.userId);
  if (membershipRole(ctx, change.orgId, change.userId)) {
    throw conflict('User is already a member of this organization');
  }
  ctx.db
    .prepare('INSERT INTO memberships (org_id, user_id, role, permission, joined_at) VALUES (?, ?, ?, ?, ?)')
    .run(change.orgId, change.userId, change.role, change.permission, ctx.nowIso());
  ctx.hub.publishToUser(change.userId, 'membership:changed', { orgId: change.orgId, action: 'added', role: change.role });
}

export function changeMember(ctx: AppContext, change: MembershipChange): void {
  const org = requireOrganization(ctx, change.orgId);
  if (!membershipRole(ctx, change.orgId, change.userId)) throw notFound('Member not found');
  if (org.owner_id === change.userId) throw conflict("The organization owner's role cannot be changed");
  ctx.db
    .prepare('UPDATE memberships SET role = ?, permission = ? WHERE org_id = ? AND user_id = ?')
    .run(change.role, change.permission, change.orgId, change.userId);
  ctx.hub.publishToUser(change.userId, 'membership:changed', { orgId: change.orgId, action: 'updated', role: change.role });
}

export function removeMember(ctx: AppContext, orgId: string, userId: string): void {
  const org = requireOrganization(ctx, orgId);
  if (!membershipRole(ctx, orgId, userId)) throw notFound('Member not found');
  if (org.owner_id === userId) throw conflict('The organization owner cannot be removed');
  ctx.db.prepare('DELETE FROM memberships WHERE org_id = ? AND user_id = ?').run(orgId, userId);
  ctx.hub.publishToUser(userId, 'membership:changed', { orgId, action: 'removed' });
}

export function listMembers(ctx: AppContext, orgId: string, page: number, limit: number): MemberRecord[] {
  const org = requireOrganization(ctx, orgId);
  const rows = ctx.db
    .prepare(
      `SELECT u.id, u.full_name, u.email, m.role, m.permission, m.joined_at
         FROM memberships m JOIN users u ON u.id = m.user_id
        WHERE m.org_id = ?
        ORDER BY m.joined_at, u.full_name
        LIMIT ? OFFSET ?`,
    )
    .all(orgId, limit, (page - 1) * limit) as {
    id: string;
    full_name: string;
    email: string;
    role: MemberRecord['role'];
    permission: Permission;
    joined_at: string;
  }[];
  return rows.map((row) => {
    const isOwner = org.owner_id === row.id;
    return {
      userId: row.id,
      fullName: row.full_name,
      email: row.email,
      role: isOwner ? 'admin' : row.role,
      permission: isOwner ? 'edit' : row.permission,
      isOwner,
      joinedAt: row.joined_at,
    };
  });
}
