import { isSessionRole, type SessionRole, type SessionUser } from "../contract";

export const ROLE_LABELS: Readonly<Record<SessionRole, string>> = {
  admin: "Quản trị viên",
  teacher: "Giảng viên",
  student: "Học viên",
};

export function isPlatformAdmin(user: Pick<SessionUser, "platformRole">): boolean {
  return user.platformRole === "admin";
}

/**
 * The role in the current context: the organisation's role, else admin for
 * platform administrators, else student. An organisation role this client does
 * not know stays in `org` as it came but grants no more than a student's.
 */
export function deriveRole(user: Pick<SessionUser, "org" | "platformRole">): SessionRole {
  if (user.org) return isSessionRole(user.org.role) ? user.org.role : "student";
  return isPlatformAdmin(user) ? "admin" : "student";
}

/** The same user with its role derived on the client, whatever the server sent. */
export function normalizeUser(user: SessionUser): SessionUser {
  return { ...user, role: deriveRole(user) };
}
