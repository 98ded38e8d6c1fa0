import type { SessionUser } from "../contract";
import { spacesOf, effectiveSpaceMode } from "./spaces";
import type { Space, SpaceMode } from "./types";

export type SpaceTarget =
  | { readonly mode: "platform" }
  | { readonly mode: "personal" }
  | { readonly mode: "workspace"; readonly orgId: string };

/** One choice of the space switcher; `key` is `platform`, `personal` or `ws:{orgId}`. */
export interface SpaceOption {
  readonly key: string;
  readonly target: SpaceTarget;
  readonly label: string;
  /** Workspaces only: "Chủ sở hữu" or "Giảng viên". */
  readonly badge?: string;
}

export const PLATFORM_LABEL = "Quản lý nền tảng";
export const PERSONAL_LABEL = "Không gian cá nhân";
export const SPACES_LABEL = "Không gian";

export function spaceKey(target: SpaceTarget): string {
  return target.mode === "workspace" ? `ws:${target.orgId}` : target.mode;
}

export function spaceOptions(user: SessionUser): SpaceOption[] {
  const spaces = spacesOf(user);
  const options: SpaceOption[] = [];
  if (spaces.platform) options.push({ key: "platform", target: { mode: "platform" }, label: PLATFORM_LABEL });
  if (spaces.personal) options.push({ key: "personal", target: { mode: "personal" }, label: PERSONAL_LABEL });
  for (const entry of spaces.workspaces) {
    const target: SpaceTarget = { mode: "workspace", orgId: entry.orgId };
    options.push({
      key: spaceKey(target),
      target,
      label: entry.orgName,
      badge: entry.isOwner ? "Chủ sở hữu" : "Giảng viên",
    });
  }
  return options;
}

export interface CurrentSpace {
  readonly mode: SpaceMode;
  readonly key: string;
  readonly label: string;
}

/** The space the user is in, as the switcher names it. */
export function currentSpace(user: SessionUser, space: Space | null): CurrentSpace {
  const mode = effectiveSpaceMode(user, space);
  const key =
    mode === "workspace"
      ? `ws:${(space?.mode === "workspace" ? space.orgId : undefined) ?? user.org?.orgId ?? ""}`
      : mode;
  const option = spaceOptions(user).find((candidate) => candidate.key === key);
  const fallback = mode === "personal" ? PERSONAL_LABEL : mode === "platform" ? PLATFORM_LABEL : SPACES_LABEL;
  return { mode, key, label: option?.label ?? fallback };
}
