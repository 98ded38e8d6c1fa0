import { z } from 'zod';
import { deviceInfoSchema } from './auth';
import { calendarDateSchema, newPasswordSchema, occupationSchema } from './registration';

/** What a phone number may hold: digits, +, blanks, parentheses, dots and hyphens. */
export const PHONE_PATTERN = /^[\d+\s().-]*$/;
export const PHONE_MAX_LENGTH = 20;

/** PATCH /me. The client trims both; an empty or null phone clears it. */
export const updateMeBodySchema = z.object({
  fullName: z.string().trim().min(1).max(255),
  phone: z.string().trim().max(PHONE_MAX_LENGTH).regex(PHONE_PATTERN).nullable(),
});
export type UpdateMeBody = z.infer<typeof updateMeBodySchema>;

/** POST /auth/me/password. */
export const changePasswordBodySchema = z.object({
  currentPassword: z.string().min(1).max(1024),
  newPassword: newPasswordSchema,
});
export type ChangePasswordBody = z.infer<typeof changePasswordBodySchema>;

/** An element of GET /auth/sessions: one signed-in device, valid or not. */
export const deviceSessionSchema = z
  .object({
    id: z.string(),
    deviceName: z.string().nullable().optional(),
    location: z.string().nullable().optional(),
    ipAddress: z.string().nullable().optional(),
    createdAt: z.string().nullable().optional(),
    lastActiveAt: z.string().nullable().optional(),
    expiresAt: z.string().nullable().optional(),
    /** True while the session is valid (neither revoked nor expired). */
    isCurrent: z.boolean(),
  })
  .passthrough();
export type DeviceSession = z.infer<typeof deviceSessionSchema>;
export const deviceSessionListSchema = z.array(deviceSessionSchema);

/** GET /users/{id}/profile?type=teacher. */
export const teacherProfileSchema = z
  .object({
    workplace: z.string().nullable().optional(),
    specialization: z.string().nullable().optional(),
    bio: z.string().nullable().optional(),
    yearsOfExperience: z.number().nullable().optional(),
  })
  .passthrough();
export type TeacherProfile = z.infer<typeof teacherProfileSchema>;

/** PATCH /me/teacher-profile: an absent `yearsOfExperience` keeps the stored one. */
export const teacherProfileBodySchema = z.object({
  workplace: z.string().trim().max(255).nullable(),
  specialization: z.string().trim().max(255).nullable(),
  bio: z.string().trim().max(1000).nullable(),
  yearsOfExperience: z.number().int().min(0).max(100).optional(),
});
export type TeacherProfileBody = z.infer<typeof teacherProfileBodySchema>;

/** GET /me/student-profile. `dob` may carry a time after the date. */
export const studentProfileSchema = z
  .object({
    dob: z.string().nullable().optional(),
    occupation: z.string().nullable().optional(),
    institution: z.string().nullable().optional(),
  })
  .passthrough();
export type StudentProfile = z.infer<typeof studentProfileSchema>;

/** PATCH /me/student-profile: each member null when left empty. */
export const studentProfileBodySchema = z.object({
  dob: calendarDateSchema.nullable(),
  occupation: occupationSchema.nullable(),
  institution: z.string().trim().max(255).nullable(),
});
export type StudentProfileBody = z.infer<typeof studentProfileBodySchema>;

/** POST /auth/linked-student/switch: the device the linked student's session opens on. */
export const linkedStudentSwitchBodySchema = deviceInfoSchema;
export type LinkedStudentSwitchBody = z.infer<typeof linkedStudentSwitchBodySchema>;
