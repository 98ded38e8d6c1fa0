import { describe, expect, it } from "vitest";
import { deviceSessionState, SESSION_STATE_LABELS } from "./session-state";

const NOW = Date.parse("2026-10-07T07:05:00Z");

describe("deviceSessionState", () => {
  it.each([
    ["current, even past its end", true, "2026-01-01T00:00:00Z", "Đang hoạt động"],
    ["not current and ended before now", false, "2026-10-06T00:00:00Z", "Đã hết hạn"],
    ["not current and ending exactly now", false, "2026-10-07T07:05:00Z", "Đã hết hạn"],
    ["not current and ending later (revoked early)", false, "2026-11-01T00:00:00Z", "Đã thu hồi"],
    ["not current with an unreadable end", false, "mai", "Đã thu hồi"],
    ["not current without an end", false, null, "Đã thu hồi"],
  ])("%s reads %s", (_, isCurrent, expiresAt, label) => {
    expect(SESSION_STATE_LABELS[deviceSessionState({ isCurrent, expiresAt }, NOW)]).toBe(label);
  });
});
