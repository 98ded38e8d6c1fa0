import { describe, expect, it, vi } from "vitest";
import { memoryStorage, org, session, user } from "../session/testing/fixtures";
import { reportVisit, VISIT_MARKER_KEY, visitOrgId, visitSessionId, type Visit } from "./app-opened";

const VISIT: Visit = { userId: "u-1", orgId: "org-1", date: "2026-12-15" };

describe("daily app-opened event", () => {
  it("derives the event's session id from user, organisation and day", async () => {
    // sha256("app_opened:u-1:org-1:2026-12-15") begins d2fdb71056b3e59683a3c089270f8890.
    expect(await visitSessionId(VISIT)).toBe("d2fdb710-56b3-4596-a3a3-c089270f8890");
  });

  it.each([
    ["a workspace", { mode: "workspace", orgId: "org-w" } as const, "org-w"],
    ["the personal space of a user with an organisation", { mode: "personal" } as const, "org-u"],
  ])("counts the visit for %s", (_name, space, expected) => {
    expect(visitOrgId(session({ user: user({ org: org("org-u") }) }), space)).toBe(expected);
  });

  it("counts a user without organisation as personal", () => {
    expect(visitOrgId(session(), null)).toBe("personal");
  });

  it("reports once a day per organisation and user; another user of the organisation still reports", async () => {
    const storage = memoryStorage();
    const send = vi.fn(() => Promise.resolve());
    const report = (visit: Visit) => reportVisit({ visit, storage, send, stillCurrent: () => true });

    expect(await report(VISIT)).toBe(true);
    expect(await report(VISIT)).toBe(false);
    expect(await report({ ...VISIT, userId: "u-2" })).toBe(true);
    expect(await report({ ...VISIT, orgId: "org-2", userId: "u-2" })).toBe(true);
    expect(await report({ ...VISIT, orgId: "org-2", userId: "u-2", date: "2026-12-16" })).toBe(true);
    expect(send).toHaveBeenCalledTimes(4);
    expect(send).toHaveBeenNthCalledWith(1, { eventType: "app_opened", sessionId: "d2fdb710-56b3-4596-a3a3-c089270f8890" });
    expect(JSON.parse(storage.getItem(VISIT_MARKER_KEY) ?? "null")).toBe("2026-12-16|org-2|u-2");
  });

  it("keeps the marker after a failure, so the next check tries again; sends nothing once the user changed", async () => {
    const storage = memoryStorage({ [VISIT_MARKER_KEY]: JSON.stringify("2026-12-14|org-1|u-1") });
    const failing = vi.fn(() => Promise.reject(new Error("offline")));
    expect(await reportVisit({ visit: VISIT, storage, send: failing, stillCurrent: () => true })).toBe(false);
    expect(JSON.parse(storage.getItem(VISIT_MARKER_KEY) ?? "null")).toBe("2026-12-14|org-1|u-1");

    const send = vi.fn(() => Promise.resolve());
    expect(await reportVisit({ visit: VISIT, storage, send, stillCurrent: () => false })).toBe(false);
    expect(send).not.toHaveBeenCalled();
  });
});
