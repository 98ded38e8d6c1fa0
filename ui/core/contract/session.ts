import { z } from 'zod';
import { orgRoleSchema, permissionValueSchema, sessionRoleSchema } from './enums';

// Answers about the signed-in user are read as tolerantly as the server may write them:
// members the client does not know are kept (`passthrough`), enumeration values it does
// not know are kept as they came, and a member that is missing stays missing (it is not
// turned into null, nor null into missing).

/** The organisation context carried by an access token. */
export const orgContextSchema = z
  .object({
    orgId: z.string(),
    name: z.string(),
    slug: z.string(),
    isOwner: z.boolean(),
    permission: permissionValueSchema,
    role: orgRoleSchema,
  })
  .passthrough();
export type OrgContext = z.infer<typeof orgContextSchema>;

/** The organisation a user learns in. `active`: it is the context of the token that answered. */
export const personalSpaceSchema = z
  .object({
    active: z.boolean(),
    orgId: z.string(),
    orgName: z.string(),
    orgSlug: z.string(),
  })
  .passthrough();
export type PersonalSpace = z.infer<typeof personalSpaceSchema>;

/** An organisation the user teaches in or administers. `active`: it is the token's context. */
export const workspaceEntrySchema = z
  .object({
    active: z.boolean(),
    isOwner: z.boolean(),
    orgId: z.string(),
    orgName: z.string(),
    orgSlug: z.string(),
    permission: permissionValueSchema,
    role: orgRoleSchema,
  })
  .passthrough();
export type WorkspaceEntry = z.infer<typeof workspaceEntrySchema>;

export const userSpacesSchema = z
  .object({
    personal: personalSpaceSchema.nullable().optional(),
    platform: z.boolean(),
    workspaces: z.array(workspaceEntrySchema),
  })
  .passthrough();
export type UserSpaces = z.infer<typeof userSpacesSchema>;

/**
 * The signed-in user as sessions, renewals and context answers carry it. The
 * server's `role` is never trusted (the client derives it again), so any value,
 * or none, reads as "student" until then. `org` and `spaces` may be missing or
 * null; either means none.
 */
export const sessionUserSchema = z
  .object({
    id: z.string(),
    email: z.string(),
    fullName: z.string().optional(),
    role: sessionRoleSchema.catch('student'),
    /** "admin" for platform administrators; any other value, null or none means none. */
    platformRole: z.string().nullable().optional(),
    org: orgContextSchema.nullable().optional(),
    spaces: userSpacesSchema.nullable().optional(),
  })
  .passthrough();
export type SessionUser = z.infer<typeof sessionUserSchema>;

/** Answer of the code step (and of the linked-student switch); stored whole by the client. */
export const sessionAnswerSchema = z
  .object({
    accessToken: z.string(),
    refreshToken: z.string(),
    user: sessionUserSchema,
  })
  .passthrough();
export type SessionAnswer = z.infer<typeof sessionAnswerSchema>;

/** Answer of POST /auth/sessions/refresh. */
export const refreshAnswerSchema = z
  .object({
    accessToken: z.string().min(1),
    user: sessionUserSchema.optional(),
  })
  .passthrough();
export type RefreshAnswer = z.infer<typeof refreshAnswerSchema>;

/**
 * Answer of POST /auth/context. Only the token is required: a missing `org` or
 * `spaces` replaces the user's with none.
 */
export const contextAnswerSchema = z
  .object({
    accessToken: z.string().min(1),
    org: orgContextSchema.nullable().optional(),
    spaces: userSpacesSchema.nullable().optional(),
  })
  .passthrough();
export type ContextAnswer = z.infer<typeof contextAnswerSchema>;
