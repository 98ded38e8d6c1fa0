import type { SessionUser } from "../contract";
import { normalizeUser } from "./roles";
import { parseSession, parseSpace } from "./session-shape";
import type { Session, Space } from "./types";

export const SESSION_KEYS = {
  session: "vt.session",
  space: "vt.space",
  realSession: "vt.session.real",
  realSpace: "vt.space.real",
} as const;

export type SessionListener = () => void;

/** The parts of web storage the store uses; `window.localStorage` in the app. */
export type KeyedStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

function readJson(storage: KeyedStorage | null, key: string): unknown {
  try {
    const text = storage?.getItem(key);
    return text === null || text === undefined ? undefined : (JSON.parse(text) as unknown);
  } catch {
    return undefined;
  }
}

function writeJson(storage: KeyedStorage | null, key: string, value: unknown): void {
  try {
    if (value === null || value === undefined) storage?.removeItem(key);
    else storage?.setItem(key, JSON.stringify(value));
  } catch {
    // A full or unavailable storage keeps the in-memory value for this run.
  }
}

function withNormalizedUser(session: Session): Session {
  return { ...session, user: normalizeUser(session.user) };
}

/**
 * The signed-in session and the chosen space, kept in local storage and shared
 * by the whole UI. Every change is written through at once and announced to the
 * listeners synchronously, in registration order.
 */
export class SessionStore {
  private session: Session | null;
  private space: Space | null;
  private readonly listeners: SessionListener[] = [];

  constructor(private readonly storage: KeyedStorage | null) {
    this.session = parseSession(readJson(storage, SESSION_KEYS.session));
    this.space = parseSpace(readJson(storage, SESSION_KEYS.space));
  }

  get = (): Session | null => this.session;

  getSpace = (): Space | null => this.space;

  subscribe = (listener: SessionListener): (() => void) => {
    const entry = () => {
      listener();
    };
    this.listeners.push(entry);
    return () => {
      const index = this.listeners.indexOf(entry);
      if (index >= 0) this.listeners.splice(index, 1);
    };
  };

  /**
   * Stores the session. Removing it also drops a stashed real session and space: whoever
   * signs in next must not find the previous staff member's session behind theirs.
   */
  set(session: Session | null): void {
    this.session = session ? withNormalizedUser(session) : null;
    writeJson(this.storage, SESSION_KEYS.session, this.session);
    if (!this.session) {
      writeJson(this.storage, SESSION_KEYS.realSession, null);
      writeJson(this.storage, SESSION_KEYS.realSpace, null);
    }
    this.notify();
  }

  clear(): void {
    this.set(null);
  }

  /** Replaces the access token, and the user when one is given; nothing happens without a session. */
  setAccessToken(accessToken: string, user?: SessionUser): void {
    if (!this.session) return;
    this.set({ ...this.session, accessToken, ...(user ? { user } : {}) });
  }

  setUser(user: SessionUser): void {
    if (!this.session) return;
    this.set({ ...this.session, user });
  }

  setSpace(space: Space): void {
    this.space =
      space.mode === "workspace" && space.orgId !== undefined ? { mode: space.mode, orgId: space.orgId } : { mode: space.mode };
    writeJson(this.storage, SESSION_KEYS.space, this.space);
    this.notify();
  }

  clearSpace(): void {
    this.space = null;
    writeJson(this.storage, SESSION_KEYS.space, null);
    this.notify();
  }

  /**
   * Stashes the real session and space and continues as the linked student in personal space.
   * Refused (false, nothing changes) while a stash exists: entering again would stash the
   * student's session over the real one, which would then be lost.
   */
  enterLinkedStudent(studentSession: Session): boolean {
    if (this.hasStashedRealSession()) return false;
    if (this.session) writeJson(this.storage, SESSION_KEYS.realSession, this.session);
    writeJson(this.storage, SESSION_KEYS.realSpace, this.space);
    this.set(studentSession);
    this.setSpace({ mode: "personal" });
    return true;
  }

  hasStashedRealSession(): boolean {
    try {
      return this.storage?.getItem(SESSION_KEYS.realSession) != null;
    } catch {
      return false;
    }
  }

  /** The stashed real session while viewing as the linked student; none otherwise. */
  stashedRealSession(): Session | null {
    return parseSession(readJson(this.storage, SESSION_KEYS.realSession));
  }

  /** Restores the stashed real session and its space; without a readable stash nothing happens. */
  exitLinkedStudent(): void {
    const realSession = parseSession(readJson(this.storage, SESSION_KEYS.realSession));
    if (!realSession) return;
    this.set(realSession);
    writeJson(this.storage, SESSION_KEYS.realSession, null);
    const realSpace = parseSpace(readJson(this.storage, SESSION_KEYS.realSpace));
    writeJson(this.storage, SESSION_KEYS.realSpace, null);
    if (realSpace) this.setSpace(realSpace);
    else this.clearSpace();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

function browserStorage(): KeyedStorage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The store of the running UI. */
export const sessionStore = new SessionStore(browserStorage());
