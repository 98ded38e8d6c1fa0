import type { DeviceSession, StudentProfile, StudentProfileBody, TeacherProfile, TeacherProfileBody } from '../../../ui/core/contract';
import { hashPassword } from '../security/passwords';
import type { AppContext } from './context';
import { revokeSession, type DeviceSessionRow } from './sessions';
import { listMemberships } from './spaces';
import { isPlatformAdmin, type UserRow } from './users';

export function updatePersonalData(ctx: AppContext, userId: string, fullName: string, phone: string | null): void {
  ctx.db
    .prepare('UPDATE users SET full_name = ?, phone = ?, updated_at = ? WHERE id = ?')
    .run(fullName, phone === '' ? null : phone, ctx.nowIso(), userId);
}

/** Stores the new password and ends every session of the account, this one included. */
export async function replacePassword(ctx: AppContext, userId: string, newPassword: string): Promise<void> {
  const hash = await hashPassword(newPassword);
  ctx.db.prepare('UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?').run(hash, ctx.nowIso(), userId);
  revokeAllSessions(ctx, userId);
}

export function revokeAllSessions(ctx: AppContext, userId: string): void {
  const live = ctx.db.prepare('SELECT id FROM device_sessions WHERE user_id = ? AND revoked_at IS NULL').all(userId) as {
    id: string;
  }[];
  for (const { id } of live) revokeSession(ctx, id);
}

function toDeviceSession(row: DeviceSessionRow, now: string): DeviceSession {
  return {
    id: row.id,
    deviceName: row.device_name,
    location: row.location,
    ipAddress: row.ip_address,
    createdAt: row.created_at,
    lastActiveAt: row.last_active_at,
    expiresAt: row.expires_at,
    isCurrent: row.revoked_at === null && row.expires_at > now,
  };
}

/** Every session of the user, revoked and expired ones included, newest first. */
export function listDeviceSessions(ctx: AppContext, userId: string): DeviceSession[] {
  const rows = ctx.db
    .prepare('SELECT * FROM device_sessions WHERE user_id = ? ORDER BY created_at DESC, rowid DESC')
    .all(userId) as DeviceSessionRow[];
  const now = ctx.nowIso();
  return rows.map((row) => toDeviceSession(row, now));
}

/** Ends one of the user's own sessions; false when the user has no session with that id. */
export function revokeOwnSession(ctx: AppContext, userId: string, sessionId: string): boolean {
  const row = ctx.db.prepare('SELECT id FROM device_sessions WHERE id = ? AND user_id = ?').get(sessionId, userId);
  if (!row) return false;
  revokeSession(ctx, sessionId);
  return true;
}

/** Teaches or administers somewhere (or administers the platform). */
export function isStaffAnywhere(ctx: AppContext, user: UserRow): boolean {
  return isPlatformAdmin(user) || listMemberships(ctx.db, user.id).some((m) => m.role !== 'student');
}

/** A teacher's profile is visible to the teacher, platform administrators and members of a shared organisation. */
export function mayReadProfileOf(ctx: AppContext, reader: UserRow, targetId: string): boolean {
  if (reader.id === targetId || isPlatformAdmin(reader)) return true;
  const own = new Set(listMemberships(ctx.db, reader.id).map((m) => m.orgId));
  return listMemberships(ctx.db, targetId).some((m) => own.has(m.orgId));
}

interface TeacherProfileRow {
  workplace: string | null;
  specialization: string | null;
  bio: string | null;
  years_of_experience: number | null;
}

export function findTeacherProfile(ctx: AppContext, userId: string): TeacherProfile | undefined {
  const row = ctx.db
    .prepare('SELECT workplace, specialization, bio, years_of_experience FROM teacher_profiles WHERE user_id = ?')
    .get(userId) as TeacherProfileRow | undefined;
  if (!row) return undefined;
  return {
    workplace: row.workplace,
    specialization: row.specialization,
    bio: row.bio,
    yearsOfExperience: row.years_of_experience,
  };
}

/** Creates or replaces the teacher profile; an absent `yearsOfExperience` keeps the stored value. */
export function saveTeacherProfile(ctx: AppContext, userId: string, body: TeacherProfileBody): TeacherProfile {
  const blankToNull = (text: string | null) => (text === null || text === '' ? null : text);
  const years = body.yearsOfExperience ?? findTeacherProfile(ctx, userId)?.yearsOfExperience ?? null;
  ctx.db
    .prepare(
      `INSERT INTO teacher_profiles (user_id, workplace, specialization, bio, years_of_experience, updated_at)
       VALUES (?, ?, ?, ?, ?, ?)
       ON CONFLICT (user_id) DO UPDATE SET workplace = excluded.workplace, specialization = excluded.specialization,
         bio = excluded.bio, years_of_experience = excluded.years_of_experience, updated_at = excluded.updated_at`,
    )
    .run(userId, blankToNull(body.workplace), blankToNull(body.specialization), blankToNull(body.bio), years, ctx.nowIso());
  return findTeacherProfile(ctx, userId) ?? {};
}

export function findStudentProfile(ctx: AppContext, userId: string): StudentProfile | undefined {
  return ctx.db.prepare('SELECT dob, occupation, institution FROM student_profiles WHERE user_id = ?').get(userId) as
    | StudentProfile
    | undefined;
}

export function saveStudentProfile(ctx: AppContext, userId: string, body: StudentProfileBody): StudentProfile {
  const institution = body.institution === null || body.institution === '' ? null : body.institution;
  ctx.db
    .prepare(
      `INSERT INTO student_profiles (user_id, dob, occupation, institution, updated_at) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (user_id) DO UPDATE SET dob = excluded.dob, occupation = excluded.occupation,
         institution = excluded.institution, updated_at = excluded.updated_at`,
    )
    .run(userId, body.dob, body.occupation, institution, ctx.nowIso());
  return findStudentProfile(ctx, userId) ?? {};
}
