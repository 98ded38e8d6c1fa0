import { z } from 'zod';
import { accountStatusValueSchema } from './enums';

export const linkedStudentSchema = z
  .object({
    id: z.string(),
    fullName: z.string(),
    email: z.string(),
  })
  .passthrough();
export type LinkedStudent = z.infer<typeof linkedStudentSchema>;

/**
 * Answer of GET /me. `org` differs in shape from the session's OrgContext.
 * Members the core does not use (the account screens read some) are kept.
 */
export const profileSchema = z
  .object({
    id: z.string(),
    email: z.string(),
    fullName: z.string(),
    avatarUrl: z.string().nullable(),
    phone: z.string().nullable(),
    status: accountStatusValueSchema,
    createdAt: z.string(),
    platformRole: z.string(),
    linkedStudent: linkedStudentSchema.nullable(),
    org: z
      .object({
        orgId: z.string(),
        orgName: z.string(),
        isOwner: z.boolean(),
      })
      .passthrough()
      .nullable(),
  })
  .passthrough();
export type Profile = z.infer<typeof profileSchema>;
