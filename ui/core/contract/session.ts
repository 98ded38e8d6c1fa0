import { z } from 'zod';
import { permissionSchema, sessionRoleSchema } from './enums';

/** The organisation context carried by an access token. */
export const orgContextSchema = z.object({
  orgId: z.string(),
  name: z.string(),
  slug: z.string(),
  isOwner: z.boolean(),
  permission: permissionSchema,
  role: sessionRoleSchema,
});
export type OrgContext = z.infer<typeof orgContextSchema>;

/** The organisation a user learns in. `active`: it is the context of the token that answered. */
export const personalSpaceSchema = z.object({
  active: z.boolean(),
  orgId: z.string(),
  orgName: z.string(),
  orgSlug: z.string(),
});
export type PersonalSpace = z.infer<typeof personalSpaceSchema>;

/** An organisation the user teaches in or administers. `active`: it is the token's context. */
export const workspaceEntrySchema = z.object({
  active: z.boolean(),
  isOwner: z.boolean(),
  orgId: z.string(),
  orgName: z.string(),
  orgSlug: z.string(),
  permission: permissionSchema,
  role: sessionRoleSchema,
});
export type WorkspaceEntry = z.infer<typeof workspaceEntrySchema>;

export const userSpacesSchema = z.object({
  personal: personalSpaceSchema.nullable(),
  platform: z.boolean(),
  workspaces: z.array(workspaceEntrySchema),
});
export type UserSpaces = z.infer<typeof userSpacesSchema>;

/** The signed-in user as sessions, renewals and context answers carry it. Extra members pass through. */
export const sessionUserSchema = z
  .object({
    id: z.string(),
    email: z.string(),
    fullName: z.string().optional(),
    role: sessionRoleSchema,
    platformRole: z.string(),
    org: orgContextSchema.nullable(),
    spaces: userSpacesSchema.optional(),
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
export const refreshAnswerSchema = z.object({
  accessToken: z.string(),
  user: sessionUserSchema.optional(),
});
export type RefreshAnswer = z.infer<typeof refreshAnswerSchema>;

/** Answer of POST /auth/context. */
export const contextAnswerSchema = z.object({
  accessToken: z.string(),
  org: orgContextSchema,
  spaces: userSpacesSchema,
});
export type ContextAnswer = z.infer<typeof contextAnswerSchema>;
