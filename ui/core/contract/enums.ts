import { z } from 'zod';

/** Role of a user inside the current organisation context (the client derives it again). */
export const sessionRoleSchema = z.enum(['admin', 'teacher', 'student']);
export type SessionRole = z.infer<typeof sessionRoleSchema>;

/** A teacher's right to change organisation content. */
export const permissionSchema = z.enum(['edit', 'view']);
export type Permission = z.infer<typeof permissionSchema>;

/** Roles an administrator may give to an organisation member (the owner is "admin"). */
export const membershipRoleSchema = z.enum(['teacher', 'student']);
export type MembershipRole = z.infer<typeof membershipRoleSchema>;

export const accountStatusSchema = z.enum(['pending', 'registered', 'approved', 'active', 'suspended']);
export type AccountStatus = z.infer<typeof accountStatusSchema>;

/** Platform role of an account; only "admin" grants anything. */
export const platformRoleSchema = z.enum(['admin', 'user']);
export type PlatformRole = z.infer<typeof platformRoleSchema>;
