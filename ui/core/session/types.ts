import type { SessionAnswer } from "../contract";

/** The sign-in (or linked-student switch) answer as stored, with its user normalised. */
export type Session = SessionAnswer;

export type SpaceMode = "platform" | "workspace" | "personal";

/** The space the user works in; a workspace names its organisation. */
export interface Space {
  readonly mode: SpaceMode;
  readonly orgId?: string;
}
