import type { SessionRole, SessionUser } from "../contract";

export const ROLE_LABELS: Readonly<Record<SessionRole, string>> = {
  admin: "Quản trị viên",
  teacher: "Giảng viên",
  student: "Học viên",
};

export function isPlatformAdmin(user: Pick<SessionUser, "platformRole">): boolean {
  return user.platformRole === "admin";
}

/** The role in the current context: the organisation's role, else admin for platform administrators, else student. */
export function deriveRole(user: Pick<SessionUser, "org" | "platformRole">): SessionRole {
  if (user.org) return user.org.role;
  return isPlatformAdmin(user) ? "admin" : "student";
}

/** The same user with its role derived on the client, whatever the server sent. */
export function normalizeUser(user: SessionUser): SessionUser {
  return { ...user, role: deriveRole(user) };
}
