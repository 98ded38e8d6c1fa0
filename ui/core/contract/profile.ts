import { z } from 'zod';
import { accountStatusSchema } from './enums';

export const linkedStudentSchema = z.object({
  id: z.string(),
  fullName: z.string(),
  email: z.string(),
});
export type LinkedStudent = z.infer<typeof linkedStudentSchema>;

/** Answer of GET /me. `org` differs in shape from the session's OrgContext. */
export const profileSchema = z.object({
  id: z.string(),
  email: z.string(),
  fullName: z.string(),
  avatarUrl: z.string().nullable(),
  phone: z.string().nullable(),
  status: accountStatusSchema,
  createdAt: z.string(),
  platformRole: z.string(),
  linkedStudent: linkedStudentSchema.nullable(),
  org: z
    .object({
      orgId: z.string(),
      orgName: z.string(),
      isOwner: z.boolean(),
    })
    .nullable(),
});
export type Profile = z.infer<typeof profileSchema>;
