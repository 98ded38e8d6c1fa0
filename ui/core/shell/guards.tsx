import type { ReactNode } from "react";
import { Navigate, useLocation } from "react-router";
import type { SessionRole } from "../contract";
import { isPlatformAdmin } from "../session/roles";
import { useSession, useSpace } from "../session/session-context";
import { CenteredSpinner } from "../ui/spinner";

/** Navigation state handed to `/login` by `RequireSession`: where the user was going. */
export interface LoginRedirectState {
  readonly from: string;
}

/** Navigation state handed to `/pending-approval`: the account's e-mail. */
export interface PendingApprovalState {
  readonly email: string;
}

const USABLE_STATUSES: ReadonlySet<string> = new Set(["approved", "active"]);

interface GuardProps {
  readonly children: ReactNode;
}

/** Signed-in users with a usable account only; others go to `/login` or `/pending-approval`. */
export function RequireSession({ children }: GuardProps) {
  const { session, profile, loading } = useSession();
  const location = useLocation();
  if (loading) return <CenteredSpinner />;
  if (!session) {
    const state: LoginRedirectState = { from: `${location.pathname}${location.search}` };
    return <Navigate to="/login" replace state={state} />;
  }
  if (profile && !USABLE_STATUSES.has(profile.status)) {
    const state: PendingApprovalState = { email: profile.email };
    return <Navigate to="/pending-approval" replace state={state} />;
  }
  return children;
}

/** Users whose role in the current context is one of `roles`; others go home. */
export function RequireRole({ roles, children }: GuardProps & { readonly roles: readonly SessionRole[] }) {
  const { session } = useSession();
  const role = session?.user.role;
  if (role === undefined || !roles.includes(role)) return <Navigate to="/" replace />;
  return children;
}

/** Pages that need an organisation: the user has a context or has chosen a workspace. */
export function RequireOrg({ children }: GuardProps) {
  const { session } = useSession();
  const space = useSpace();
  if (session && !session.user.org && space?.mode !== "workspace") return <Navigate to="/" replace />;
  return children;
}

export function RequirePlatformAdmin({ children }: GuardProps) {
  const { session } = useSession();
  if (!session || !isPlatformAdmin(session.user)) return <Navigate to="/" replace />;
  return children;
}

/** Signed-out screens: a signed-in user goes home. */
export function GuestOnly({ children }: GuardProps) {
  const { session, loading } = useSession();
  if (loading) return null;
  if (session) return <Navigate to="/" replace />;
  return children;
}
