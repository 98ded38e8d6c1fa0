import type { SessionUser, UserSpaces, WorkspaceEntry } from "../contract";
import { deriveRole, isPlatformAdmin } from "./roles";
import type { Space, SpaceMode } from "./types";

/** Slug of the home organisation, whose workspace platform administrators enter by default. */
export const HOME_ORG_SLUG = "veltrane";

/** The spaces a user may enter when the server sent none, built from the context and the platform role. */
export function deriveSpaces(user: SessionUser): UserSpaces {
  const { org } = user;
  if (isPlatformAdmin(user)) return { personal: null, platform: true, workspaces: [] };
  if (deriveRole(user) === "student") {
    return {
      personal: org ? { active: true, orgId: org.orgId, orgName: org.name, orgSlug: org.slug } : null,
      platform: false,
      workspaces: [],
    };
  }
  return {
    personal: null,
    platform: false,
    workspaces: org
      ? [
          {
            active: true,
            isOwner: org.isOwner,
            orgId: org.orgId,
            orgName: org.name,
            orgSlug: org.slug,
            permission: org.permission,
            role: org.role,
          },
        ]
      : [],
  };
}

/** The user's spaces as the server sent them, else derived. */
export function spacesOf(user: SessionUser): UserSpaces {
  return user.spaces ?? deriveSpaces(user);
}

export function defaultSpaceMode(user: SessionUser): SpaceMode {
  if (isPlatformAdmin(user) && !user.org) return "platform";
  return deriveRole(user) === "student" ? "personal" : "workspace";
}

/** The stored space when the user may still be in it, else the default one. */
export function effectiveSpaceMode(user: SessionUser, space: Space | null): SpaceMode {
  if (space) {
    const spaces = spacesOf(user);
    switch (space.mode) {
      case "platform":
        if (spaces.platform) return "platform";
        break;
      case "workspace": {
        const orgId = space.orgId ?? user.org?.orgId;
        if (orgId !== undefined && spaces.workspaces.some((entry) => entry.orgId === orgId)) return "workspace";
        break;
      }
      case "personal":
        if (spaces.personal) return "personal";
        break;
    }
  }
  return defaultSpaceMode(user);
}

/** For a platform administrator, the home organisation's workspace. */
export function homeWorkspace(user: SessionUser): WorkspaceEntry | null {
  if (!isPlatformAdmin(user)) return null;
  return spacesOf(user).workspaces.find((entry) => entry.orgSlug === HOME_ORG_SLUG) ?? null;
}

/** The one workspace of a user without a personal space; none for platform administrators. */
export function singleWorkspace(user: SessionUser): WorkspaceEntry | null {
  if (isPlatformAdmin(user)) return null;
  const { personal, workspaces } = spacesOf(user);
  return !personal && workspaces.length === 1 ? (workspaces[0] ?? null) : null;
}

/** The workspace a user enters without choosing: the home workspace, else the single one. */
export function automaticWorkspace(user: SessionUser): WorkspaceEntry | null {
  return homeWorkspace(user) ?? singleWorkspace(user);
}

/** The organisation an event stream is scoped to: the stored workspace's, else the personal space's. */
export function streamOrgId(user: SessionUser, space: Space | null): string | null {
  if (space?.mode === "workspace" && space.orgId !== undefined) return space.orgId;
  return spacesOf(user).personal?.orgId ?? null;
}

/** The organisation's name as the user's spaces know it: a workspace's, else the personal space's. */
export function organisationName(user: SessionUser, orgId: string): string | null {
  const spaces = spacesOf(user);
  const workspace = spaces.workspaces.find((entry) => entry.orgId === orgId);
  if (workspace) return workspace.orgName;
  return spaces.personal?.orgId === orgId ? spaces.personal.orgName : null;
}
