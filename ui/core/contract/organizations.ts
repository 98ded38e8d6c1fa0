import { z } from 'zod';
import { membershipRoleSchema, orgRoleSchema, permissionSchema, permissionValueSchema } from './enums';

/** One member of an organisation as the member lists show it; the owner has role "admin". */
export const memberRecordSchema = z
  .object({
    userId: z.string(),
    fullName: z.string(),
    email: z.string(),
    role: orgRoleSchema,
    permission: permissionValueSchema,
    isOwner: z.boolean(),
    joinedAt: z.string(),
  })
  .passthrough();
export type MemberRecord = z.infer<typeof memberRecordSchema>;

export const addMemberBodySchema = z.object({
  userId: z.string().min(1).max(100),
  role: membershipRoleSchema,
  permission: permissionSchema,
});
export type AddMemberBody = z.infer<typeof addMemberBodySchema>;

export const changeMemberBodySchema = z.object({
  role: membershipRoleSchema,
  permission: permissionSchema,
});
export type ChangeMemberBody = z.infer<typeof changeMemberBodySchema>;
