import type { DeviceSession } from "../contract";
import { parseDate } from "../format";

export type DeviceSessionState = "active" | "expired" | "revoked";

export const SESSION_STATE_LABELS: Record<DeviceSessionState, string> = {
  active: "Đang hoạt động",
  expired: "Đã hết hạn",
  revoked: "Đã thu hồi",
};

/**
 * Valid while the server marks it current; otherwise expired when its end is a
 * readable time not after `now`, and revoked in every other case.
 */
export function deviceSessionState(session: Pick<DeviceSession, "isCurrent" | "expiresAt">, now: number): DeviceSessionState {
  if (session.isCurrent) return "active";
  const expires = parseDate(session.expiresAt);
  return expires && expires.getTime() <= now ? "expired" : "revoked";
}
