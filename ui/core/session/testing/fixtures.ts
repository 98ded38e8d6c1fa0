import type { OrgContext, Profile, SessionUser, UserSpaces, WorkspaceEntry } from "../../contract";
import type { Session } from "../types";

export function org(orgId: string, overrides: Partial<OrgContext> = {}): OrgContext {
  return { orgId, name: `Org ${orgId}`, slug: orgId, isOwner: false, permission: "edit", role: "teacher", ...overrides };
}

export function workspace(orgId: string, overrides: Partial<WorkspaceEntry> = {}): WorkspaceEntry {
  return {
    active: false,
    isOwner: false,
    orgId,
    orgName: `Org ${orgId}`,
    orgSlug: orgId,
    permission: "edit",
    role: "teacher",
    ...overrides,
  };
}

export function spaces(overrides: Partial<UserSpaces> = {}): UserSpaces {
  return { personal: null, platform: false, workspaces: [], ...overrides };
}

export function user(overrides: Partial<SessionUser> = {}): SessionUser {
  return { id: "u-1", email: "an@example.vn", role: "student", platformRole: "user", org: null, ...overrides };
}

export function session(overrides: Partial<Session> = {}): Session {
  return { accessToken: "access-1", refreshToken: "refresh-1", user: user(), ...overrides };
}

/** An in-memory stand-in for local storage. */
export function memoryStorage(initial: Record<string, string> = {}): Storage {
  const data = new Map(Object.entries(initial));
  return {
    get length() {
      return data.size;
    },
    clear: () => {
      data.clear();
    },
    getItem: (key) => data.get(key) ?? null,
    key: (index) => [...data.keys()][index] ?? null,
    removeItem: (key) => {
      data.delete(key);
    },
    setItem: (key, value) => {
      data.set(key, value);
    },
  };
}

export function profile(overrides: Partial<Profile> = {}): Profile {
  return {
    id: "u-1",
    email: "an@example.vn",
    fullName: "Nguyễn Văn An",
    avatarUrl: null,
    phone: null,
    status: "active",
    createdAt: "2026-01-01T00:00:00.000Z",
    platformRole: "user",
    linkedStudent: null,
    org: null,
    ...overrides,
  };
}
