import { z } from 'zod';

/**
 * A string enumeration as read from an answer: the values the client knows are
 * offered by the type, and any other value is kept as it came instead of
 * failing the answer. Bodies the client sends use the strict enums below.
 */
export function openEnum<const Known extends readonly [string, ...string[]]>(
  _known: Known,
): z.ZodType<Known[number] | (string & {})> {
  return z.string();
}

/** Role of a user inside the current organisation context (the client derives it again). */
export const SESSION_ROLES = ['admin', 'teacher', 'student'] as const;
export const sessionRoleSchema = z.enum(SESSION_ROLES);
export type SessionRole = z.infer<typeof sessionRoleSchema>;

export function isSessionRole(value: unknown): value is SessionRole {
  return (SESSION_ROLES as readonly unknown[]).includes(value);
}

/** A role as an answer names it: one of the session roles, or a value this client does not know yet. */
export const orgRoleSchema = openEnum(SESSION_ROLES);
export type OrgRole = z.infer<typeof orgRoleSchema>;

/** A teacher's right to change organisation content. */
export const PERMISSIONS = ['edit', 'view'] as const;
export const permissionSchema = z.enum(PERMISSIONS);
export type Permission = z.infer<typeof permissionSchema>;

/** A permission as an answer names it; unknown values are kept. */
export const permissionValueSchema = openEnum(PERMISSIONS);
export type PermissionValue = z.infer<typeof permissionValueSchema>;

/** Roles an administrator may give to an organisation member (the owner is "admin"). */
export const membershipRoleSchema = z.enum(['teacher', 'student']);
export type MembershipRole = z.infer<typeof membershipRoleSchema>;

export const ACCOUNT_STATUSES = ['pending', 'registered', 'approved', 'active', 'suspended'] as const;
export const accountStatusSchema = z.enum(ACCOUNT_STATUSES);
export type AccountStatus = z.infer<typeof accountStatusSchema>;

/** An account status as an answer names it; unknown values are kept. */
export const accountStatusValueSchema = openEnum(ACCOUNT_STATUSES);

/** Platform role of an account; only "admin" grants anything. */
export const platformRoleSchema = z.enum(['admin', 'user']);
export type PlatformRole = z.infer<typeof platformRoleSchema>;
