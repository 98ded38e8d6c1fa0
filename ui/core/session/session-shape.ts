import { z } from "zod";
import { isRecord, sessionAnswerSchema, sessionUserSchema, type SessionUser } from "../contract";
import { normalizeUser } from "./roles";
import type { Session, Space } from "./types";

/**
 * A user record from the server or from storage, or null when it lacks what the
 * client needs (an id and an e-mail). Members the client does not know are kept;
 * the server's `role` is not trusted: it is derived again.
 */
export function parseSessionUser(value: unknown): SessionUser | null {
  const parsed = sessionUserSchema.safeParse(value);
  return parsed.success ? normalizeUser(parsed.data) : null;
}

/** A sign-in answer or a stored session, kept whole, with its user normalised; null when unusable. */
export function parseSession(value: unknown): Session | null {
  if (!isRecord(value)) return null;
  const user = parseSessionUser(value.user);
  if (!user) return null;
  const parsed = sessionAnswerSchema.safeParse({ ...value, user });
  return parsed.success ? { ...parsed.data, user } : null;
}

const spaceSchema = z.object({
  mode: z.enum(["platform", "workspace", "personal"]),
  orgId: z.string().min(1).optional(),
});

export function parseSpace(value: unknown): Space | null {
  const parsed = spaceSchema.safeParse(value);
  if (!parsed.success) return null;
  const { mode, orgId } = parsed.data;
  return mode === "workspace" && orgId !== undefined ? { mode, orgId } : { mode };
}
