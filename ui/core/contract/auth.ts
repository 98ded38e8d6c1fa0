import { z } from 'zod';

const emailSchema = z.string().max(254).email();

/** Sent with the password step, the code step and the linked-student switch. */
export const deviceInfoSchema = z.object({
  deviceType: z.string().min(1).max(32),
  deviceName: z.string().min(1).max(200),
  deviceId: z.string().min(1).max(100),
  location: z.string().max(200).nullable().optional(),
});
export type DeviceInfo = z.infer<typeof deviceInfoSchema>;

export const passwordStepBodySchema = deviceInfoSchema.extend({
  email: emailSchema,
  password: z.string().min(1).max(1024),
});
export type PasswordStepBody = z.infer<typeof passwordStepBodySchema>;

/** "verify-email": the e-mail is not verified yet and a verification code was sent; otherwise a sign-in code was sent. */
export const SIGN_IN_NEXT_STEPS = ['verify-otp', 'verify-email'] as const;
export const passwordStepAnswerSchema = z.object({
  nextStep: z.string(),
});
export type PasswordStepAnswer = z.infer<typeof passwordStepAnswerSchema>;

export const verifyOtpBodySchema = deviceInfoSchema.extend({
  email: emailSchema,
  otp: z.string().regex(/^\d{6}$/, 'The code must be six digits'),
});
export type VerifyOtpBody = z.infer<typeof verifyOtpBodySchema>;

export const resendOtpBodySchema = z.object({ email: emailSchema });
export type ResendOtpBody = z.infer<typeof resendOtpBodySchema>;

export const refreshBodySchema = z.object({ refreshToken: z.string().min(1).max(512) });
export type RefreshBody = z.infer<typeof refreshBodySchema>;

export const contextBodySchema = z.object({ orgId: z.string().min(1).max(100) });
export type ContextBody = z.infer<typeof contextBodySchema>;

/** DELETE /auth/sessions/current: an empty object when the client holds no refresh token. */
export const signOutBodySchema = z.object({ refreshToken: z.string().max(512).optional() });
export type SignOutBody = z.infer<typeof signOutBodySchema>;
