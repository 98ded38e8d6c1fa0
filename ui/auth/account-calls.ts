import { queryOptions } from "@tanstack/react-query";
import { ApiError } from "../core/api/api-error";
import { apiRequest } from "../core/api/default-client";
import {
  deviceSessionListSchema,
  type DeviceInfo,
  studentProfileSchema,
  teacherProfileSchema,
  type ChangePasswordBody,
  type DeviceSession,
  type StudentProfile,
  type StudentProfileBody,
  type TeacherProfile,
  type TeacherProfileBody,
  type UpdateMeBody,
} from "../core/contract";
import { parseSession } from "../core/session/session-shape";
import type { Session } from "../core/session/types";
import { accountKeys } from "./keys";

export async function fetchDeviceSessions(): Promise<DeviceSession[]> {
  return deviceSessionListSchema.parse(await apiRequest("/auth/sessions"));
}

export function deviceSessionsQuery() {
  return queryOptions({ queryKey: accountKeys.sessions(), queryFn: fetchDeviceSessions });
}

export async function revokeDeviceSession(id: string): Promise<void> {
  await apiRequest(`/auth/sessions/${encodeURIComponent(id)}`, { method: "DELETE" });
}

export async function revokeAllDeviceSessions(): Promise<void> {
  await apiRequest("/auth/sessions", { method: "DELETE" });
}

export async function updatePersonalData(body: UpdateMeBody): Promise<void> {
  await apiRequest("/me", { method: "PATCH", body });
}

export async function changePassword(body: ChangePasswordBody): Promise<void> {
  await apiRequest("/auth/me/password", { method: "POST", body });
}

/** A 404 means there is no profile yet: that is an answer (none), not a failure. */
async function noneWhenMissing<T>(read: () => Promise<T>): Promise<T | null> {
  try {
    return await read();
  } catch (error) {
    if (error instanceof ApiError && error.statusCode === 404) return null;
    throw error;
  }
}

export function fetchTeacherProfile(userId: string): Promise<TeacherProfile | null> {
  return noneWhenMissing(async () =>
    teacherProfileSchema.parse(await apiRequest(`/users/${encodeURIComponent(userId)}/profile?type=teacher`)),
  );
}

export function teacherProfileQuery(userId: string) {
  return queryOptions({ queryKey: accountKeys.teacherProfile(), queryFn: () => fetchTeacherProfile(userId) });
}

export async function saveTeacherProfile(body: TeacherProfileBody): Promise<void> {
  await apiRequest("/me/teacher-profile", { method: "PATCH", body });
}

export function fetchStudentProfile(): Promise<StudentProfile | null> {
  return noneWhenMissing(async () => studentProfileSchema.parse(await apiRequest("/me/student-profile")));
}

export function studentProfileQuery() {
  return queryOptions({ queryKey: accountKeys.studentProfile(), queryFn: fetchStudentProfile });
}

export async function saveStudentProfile(body: StudentProfileBody): Promise<void> {
  await apiRequest("/me/student-profile", { method: "PATCH", body });
}

export async function createLinkedStudent(): Promise<void> {
  await apiRequest("/me/linked-student", { method: "POST" });
}

/** Opens a session of the linked student on this device. */
export async function switchToLinkedStudent(device: DeviceInfo): Promise<Session> {
  const session = parseSession(await apiRequest("/auth/linked-student/switch", { method: "POST", body: device }));
  if (!session) throw new Error("The server answered the linked-student switch without a session");
  return session;
}

/** Ends a session with its own tokens (the linked student's, on the way out); failures are the caller's to ignore. */
export async function endSession(session: Session): Promise<void> {
  await apiRequest("/auth/sessions/current", {
    method: "DELETE",
    token: session.accessToken,
    body: session.refreshToken ? { refreshToken: session.refreshToken } : {},
  });
}
