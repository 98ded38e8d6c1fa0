import { useEffect } from "react";
import { apiRequest } from "../api/default-client";
import { now } from "../clock/clock";
import type { ContentEventBody } from "../contract";
import { toDateText } from "../format/dates";
import { useSession, useSpace } from "../session/session-context";
import type { Session, Space } from "../session/types";

/** Local storage key of the last daily `app_opened` event sent. */
export const VISIT_MARKER_KEY = "vt.visit";
export const PERSONAL_ORG = "personal";

export interface Visit {
  readonly userId: string;
  /** The organisation id, or "personal". */
  readonly orgId: string;
  /** The local day, YYYY-MM-DD. */
  readonly date: string;
}

/**
 * The marker of one visit: day, organisation and user. The user is part of it so
 * that a second user of the same organisation that day (or a linked student)
 * reports their own visit.
 */
export function visitMarker({ date, orgId, userId }: Visit): string {
  return `${date}|${orgId}|${userId}`;
}

/** The organisation a visit counts for: the current workspace's, else the user's, else "personal". */
export function visitOrgId(session: Session, space: Space | null): string {
  if (space?.mode === "workspace" && space.orgId) return space.orgId;
  return session.user.org?.orgId ?? PERSONAL_ORG;
}

const hex = (bytes: Uint8Array) => Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

/**
 * The session id of a visit's event, the same for one user, organisation and day:
 * the first 16 bytes of SHA-256("app_opened:{user}:{org}:{date}") written as a
 * UUID with the version digit "4" and the variant digit "a".
 */
export async function visitSessionId({ userId, orgId, date }: Visit): Promise<string> {
  const text = new TextEncoder().encode(`app_opened:${userId}:${orgId}:${date}`);
  const h = hex(new Uint8Array(await crypto.subtle.digest("SHA-256", text)).slice(0, 16));
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

export type MarkerStorage = Pick<Storage, "getItem" | "setItem">;

function readMarker(storage: MarkerStorage): string | null {
  const raw = storage.getItem(VISIT_MARKER_KEY);
  if (raw === null) return null;
  try {
    const value: unknown = JSON.parse(raw);
    return typeof value === "string" ? value : null;
  } catch {
    return null;
  }
}

export interface VisitReport {
  readonly visit: Visit;
  readonly storage: MarkerStorage;
  readonly send: (body: ContentEventBody) => Promise<unknown>;
  /** False once the user or organisation has changed: the event is then not sent. */
  readonly stillCurrent: () => boolean;
}

/**
 * Sends the day's `app_opened` event unless the marker says it was sent; the marker
 * is written only after the server took it, so a failure is tried again at the next check.
 */
export async function reportVisit({ visit, storage, send, stillCurrent }: VisitReport): Promise<boolean> {
  const marker = visitMarker(visit);
  if (readMarker(storage) === marker) return false;
  const sessionId = await visitSessionId(visit);
  if (!stillCurrent()) return false;
  try {
    await send({ eventType: "app_opened", sessionId });
  } catch {
    return false;
  }
  storage.setItem(VISIT_MARKER_KEY, JSON.stringify(marker));
  return true;
}

function sendContentEvent(body: ContentEventBody): Promise<unknown> {
  return apiRequest("/analytics/content-events", { method: "POST", body });
}

const inFlight = new Set<string>();

/**
 * The daily `app_opened` event: checked whenever a user is signed in (user or
 * organisation changed) and again each time the window becomes visible.
 */
export function useAppOpenedEvent(): void {
  const { session } = useSession();
  const space = useSpace();
  const userId = session?.user.id ?? null;
  const orgId = session ? visitOrgId(session, space) : null;

  useEffect(() => {
    if (userId === null || orgId === null || typeof window === "undefined") return;
    let current = true;
    const check = () => {
      const visit: Visit = { userId, orgId, date: toDateText(new Date(now())) };
      const marker = visitMarker(visit);
      if (inFlight.has(marker)) return;
      inFlight.add(marker);
      void reportVisit({ visit, storage: window.localStorage, send: sendContentEvent, stillCurrent: () => current }).finally(() => {
        inFlight.delete(marker);
      });
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") check();
    };
    check();
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      current = false;
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [userId, orgId]);
}
