import { z } from 'zod';
import { accountStatusSchema } from './enums';

const emailSchema = z.string().trim().max(254).email();
const sixDigitCodeSchema = z.string().regex(/^\d{6}$/, 'The code must be six digits');

/** A password chosen at registration or reset. */
export const newPasswordSchema = z.string().min(8).max(128);

/** YYYY-MM-DD naming a day that exists. */
export const calendarDateSchema = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/, 'Expected a date as YYYY-MM-DD')
  .refine((text) => {
    const date = new Date(`${text}T00:00:00.000Z`);
    return !Number.isNaN(date.getTime()) && date.toISOString().startsWith(text);
  }, 'No such calendar date');

export const occupationSchema = z.enum(['student', 'employee']);
export type Occupation = z.infer<typeof occupationSchema>;

/** POST /auth/users. Absent members are left out by the client. */
export const registerBodySchema = z.object({
  fullName: z.string().trim().min(1).max(255),
  email: emailSchema,
  password: newPasswordSchema,
  dob: calendarDateSchema.optional(),
  occupation: occupationSchema.optional(),
  institution: z.string().trim().min(1).max(255).optional(),
});
export type RegisterBody = z.infer<typeof registerBodySchema>;

/** POST /auth/users/verify-email and POST /auth/password/reset/verify. */
export const emailCodeBodySchema = z.object({ email: emailSchema, otp: sixDigitCodeSchema });
export type EmailCodeBody = z.infer<typeof emailCodeBodySchema>;

/** POST /auth/users/resend-verification and POST /auth/password/forgot. */
export const emailOnlyBodySchema = z.object({ email: emailSchema });
export type EmailOnlyBody = z.infer<typeof emailOnlyBodySchema>;

/** Answer of POST /auth/users/verify-email: the account's status after verification. */
export const verifyEmailAnswerSchema = z.object({ status: accountStatusSchema });
export type VerifyEmailAnswer = z.infer<typeof verifyEmailAnswerSchema>;

/** Answer of POST /auth/password/reset/verify: a short-lived token for choosing the new password. */
export const resetVerifyAnswerSchema = z.object({ resetToken: z.string().min(1) });
export type ResetVerifyAnswer = z.infer<typeof resetVerifyAnswerSchema>;

/** POST /auth/password/reset. */
export const resetPasswordBodySchema = z.object({
  email: emailSchema,
  resetToken: z.string().min(1).max(512),
  newPassword: newPasswordSchema,
});
export type ResetPasswordBody = z.infer<typeof resetPasswordBodySchema>;

export const institutionKindSchema = z.enum(['school', 'company']);
export type InstitutionKind = z.infer<typeof institutionKindSchema>;

/** An element of GET /reference-institutions?type=…; the client uses only `name`. */
export const referenceInstitutionSchema = z.object({
  id: z.number().int(),
  type: institutionKindSchema,
  name: z.string(),
});
export type ReferenceInstitution = z.infer<typeof referenceInstitutionSchema>;
