import { useQueryClient } from "@tanstack/react-query";
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { ApiError } from "../api/api-error";
import { defaultApiClient } from "../api/default-client";
import { errorText } from "../api/server-messages";
import type { Profile } from "../contract";
import { toast } from "../ui/toast";
import { navigateInHash, type Navigate } from "./navigation";
import { readContextAnswer, storeOrgContext } from "./org-context";
import { isPlatformAdmin } from "./roles";
import type { SessionServices } from "./services";
import { currentSpace, spaceKey, type SpaceTarget } from "./space-options";
import { sessionStore, type SessionStore } from "./session-store";
import { automaticWorkspace } from "./spaces";
import type { Session, Space } from "./types";
import { enterAutomaticWorkspace } from "./workspace-entry";

export const SWITCH_FAILED_TEXT = "Không chuyển được không gian.";

export interface SessionContextValue {
  readonly session: Session | null;
  /** The answer of GET /me for the current user, in memory only. */
  readonly profile: Profile | null;
  /** True while the profile of the current user is being loaded. */
  readonly loading: boolean;
  readonly signIn: (session: Session) => void;
  readonly signOut: () => Promise<void>;
  readonly refreshProfile: () => Promise<Profile | null>;
  /** True while a space switch runs. */
  readonly switching: boolean;
  readonly switchSpace: (target: SpaceTarget) => Promise<void>;
}

const SessionContext = createContext<SessionContextValue | null>(null);
const ServicesContext = createContext<SessionServices | null>(null);

type ProfileOutcome = { readonly kind: "loaded"; readonly profile: Profile } | { readonly kind: "signed-out" } | { readonly kind: "failed" };

async function requestProfile(api: SessionServices["api"]): Promise<ProfileOutcome> {
  try {
    return { kind: "loaded", profile: await api.apiRequest<Profile>("/me") };
  } catch (error) {
    return error instanceof ApiError && error.statusCode === 401 ? { kind: "signed-out" } : { kind: "failed" };
  }
}

/** Ends a session on the server with its own tokens; a failure is ignored, the local sign-out has happened. */
async function endServerSession(api: SessionServices["api"], ended: Session): Promise<void> {
  try {
    await api.apiRequest("/auth/sessions/current", {
      method: "DELETE",
      token: ended.accessToken,
      body: ended.refreshToken ? { refreshToken: ended.refreshToken } : {},
    });
  } catch {
    // The server forgets the session on its own.
  }
}

/** Profile loads are keyed by the user and the role, so a context change that changes the role reloads it. */
function profileKeyOf(session: Session | null): string | null {
  return session ? JSON.stringify([session.user.id, session.user.role]) : null;
}

export interface SessionProviderProps {
  readonly children: ReactNode;
  /** The shared store by default; a test that passes its own store passes an `api` built on it too. */
  readonly store?: SessionStore;
  readonly api?: SessionServices["api"];
  /** Moves to a route; hash navigation by default, as the provider sits outside the router. */
  readonly navigate?: Navigate;
}

/** Who is signed in, in which space, with which profile; must sit inside the query cache provider. */
export function SessionProvider({ children, store = sessionStore, api, navigate = navigateInHash }: SessionProviderProps) {
  const queryClient = useQueryClient();
  const client = api ?? defaultApiClient();
  const services = useMemo<SessionServices>(
    () => ({
      store,
      api: client,
      navigate,
      clearCache: () => {
        queryClient.clear();
      },
    }),
    [store, client, navigate, queryClient],
  );

  const session = useSyncExternalStore(store.subscribe, store.get);
  const profileKey = profileKeyOf(session);
  const [profile, setProfile] = useState<Profile | null>(null);
  // The key whose profile load has ended; loading lasts while it differs from the current key.
  const [loadedKey, setLoadedKey] = useState<string | null>(null);
  const loading = profileKey !== null && loadedKey !== profileKey;
  const profileRef = useRef(profile);
  useEffect(() => {
    profileRef.current = profile;
  });

  const applyOutcome = useCallback((outcome: ProfileOutcome): void => {
    if (outcome.kind === "loaded") setProfile(outcome.profile);
    else if (outcome.kind === "signed-out") setProfile(null);
  }, []);

  // Loses every cached answer when the session ends, whatever ended it.
  useEffect(() => {
    let hadSession = store.get() !== null;
    return store.subscribe(() => {
      const hasSession = store.get() !== null;
      if (hadSession && !hasSession) {
        services.clearCache();
        setProfile(null);
        setLoadedKey(null);
      }
      hadSession = hasSession;
    });
  }, [store, services]);

  useEffect(() => {
    if (profileKey === null) return;
    let current = true;
    void requestProfile(services.api).then((outcome) => {
      if (!current) return;
      applyOutcome(outcome);
      setLoadedKey(profileKey);
    });
    return () => {
      current = false;
    };
  }, [profileKey, services, applyOutcome]);

  useEffect(() => {
    if (profileKey === null) return;
    let current = true;
    void enterAutomaticWorkspace(services, () => current);
    return () => {
      current = false;
    };
  }, [profileKey, services]);

  const signIn = useCallback(
    (next: Session) => {
      store.set(next);
      const user = store.get()?.user ?? next.user;
      const target = automaticWorkspace(user);
      if (target) store.setSpace({ mode: "workspace", orgId: target.orgId });
      else store.setSpace({ mode: isPlatformAdmin(user) ? "platform" : "personal" });
    },
    [store],
  );

  const signOut = useCallback(async () => {
    const previous = store.get();
    // Read before clearing: clearing drops the stash of a staff member viewing as their student.
    const stashed = store.stashedRealSession();
    store.clear();
    store.clearSpace();
    setProfile(null);
    // The stashed session's token may have expired; ending it is best effort like the rest.
    const ended = [previous, stashed].filter((s): s is Session => s !== null);
    await Promise.all(ended.map((s) => endServerSession(services.api, s)));
  }, [store, services]);

  // A refresh keeps `loading` as it is, so the page that asked is not replaced by a spinner.
  const refreshProfile = useCallback(async (): Promise<Profile | null> => {
    if (!store.get()) return null;
    const outcome = await requestProfile(services.api);
    applyOutcome(outcome);
    if (outcome.kind === "loaded") return outcome.profile;
    return outcome.kind === "signed-out" ? null : profileRef.current;
  }, [store, services, applyOutcome]);

  const switchingRef = useRef(false);
  const [switching, setSwitching] = useState(false);

  const switchSpace = useCallback(
    async (target: SpaceTarget) => {
      const current = store.get();
      if (switchingRef.current || !current) return;
      if (spaceKey(target) === currentSpace(current.user, store.getSpace()).key) return;
      switchingRef.current = true;
      setSwitching(true);
      try {
        if (target.mode === "workspace") {
          store.setSpace({ mode: "workspace", orgId: target.orgId });
          const answer = readContextAnswer(
            await services.api.apiRequest("/auth/context", { method: "POST", body: { orgId: target.orgId } }),
          );
          if (!answer) throw new Error("The server answered without an organisation context");
          storeOrgContext(store, answer);
        } else {
          store.setSpace({ mode: target.mode });
          // A fresh token carries no workspace context.
          if (!(await services.api.renewAccessToken())) throw new Error("The access token could not be renewed");
        }
        services.clearCache();
        services.navigate("/", { replace: false });
      } catch (error) {
        toast.error(errorText(error, SWITCH_FAILED_TEXT));
      } finally {
        switchingRef.current = false;
        setSwitching(false);
      }
    },
    [store, services],
  );

  const value = useMemo<SessionContextValue>(
    () => ({ session, profile, loading, signIn, signOut, refreshProfile, switching, switchSpace }),
    [session, profile, loading, signIn, signOut, refreshProfile, switching, switchSpace],
  );

  return (
    <ServicesContext.Provider value={services}>
      <SessionContext.Provider value={value}>{children}</SessionContext.Provider>
    </ServicesContext.Provider>
  );
}

export function useSession(): SessionContextValue {
  const value = useContext(SessionContext);
  if (!value) throw new Error("useSession must be used inside <SessionProvider>");
  return value;
}

/** The services behind the session context, for the core's own hooks. */
export function useSessionServices(): SessionServices {
  const services = useContext(ServicesContext);
  if (!services) throw new Error("useSessionServices must be used inside <SessionProvider>");
  return services;
}

/** The stored space, following its changes. */
export function useSpace(): Space | null {
  const services = useContext(ServicesContext);
  if (!services) throw new Error("useSpace must be used inside <SessionProvider>");
  return useSyncExternalStore(services.store.subscribe, services.store.getSpace);
}
