import { contextAnswerSchema, type ContextAnswer, type SessionUser } from "../contract";
import { normalizeUser } from "./roles";
import type { SessionStore } from "./session-store";

/**
 * The answer of entering an organisation context, kept whole, or null when it
 * carries no access token (or a member it has is not readable).
 */
export function readContextAnswer(data: unknown): ContextAnswer | null {
  const parsed = contextAnswerSchema.safeParse(data);
  return parsed.success ? parsed.data : null;
}

/**
 * The user as the new context sees it: its organisation and spaces replaced by
 * the answer's, as they came (a member the answer lacks is then missing on the
 * user too), and the role derived again.
 */
export function withOrgContext(user: SessionUser, context: Pick<ContextAnswer, "org" | "spaces">): SessionUser {
  const { org: _org, spaces: _spaces, ...rest } = user;
  return normalizeUser({
    ...rest,
    ...("org" in context ? { org: context.org } : {}),
    ...("spaces" in context ? { spaces: context.spaces } : {}),
  });
}

/** Stores an entered context in the session: its token, and the user's organisation and spaces. */
export function storeOrgContext(store: SessionStore, context: ContextAnswer): void {
  const session = store.get();
  if (!session) return;
  store.setAccessToken(context.accessToken, withOrgContext(session.user, context));
}
