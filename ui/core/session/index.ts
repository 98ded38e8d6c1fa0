export type { Session, Space, SpaceMode } from "./types";
export { SESSION_KEYS, SessionStore, sessionStore, type SessionListener } from "./session-store";
export { ROLE_LABELS, deriveRole, isPlatformAdmin, normalizeUser } from "./roles";
export {
  HOME_ORG_SLUG,
  automaticWorkspace,
  defaultSpaceMode,
  deriveSpaces,
  effectiveSpaceMode,
  homeWorkspace,
  singleWorkspace,
  spacesOf,
} from "./spaces";
export { parseSession, parseSessionUser } from "./session-shape";
export {
  SWITCH_FAILED_TEXT,
  SessionProvider,
  useSession,
  useSpace,
  type SessionContextValue,
  type SessionProviderProps,
} from "./session-context";
export { SpaceSwitcher, type SpaceSwitcherProps } from "./space-switcher";
export { currentSpace, spaceOptions, type SpaceOption, type SpaceTarget } from "./space-options";
export { MembershipChangesListener, useMembershipChanges } from "./use-membership-changes";
export { navigateInHash, type Navigate } from "./navigation";
