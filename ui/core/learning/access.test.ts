import { describe, expect, it } from "vitest";
import type { LearnerEnrollment } from "../contract";
import { accessState, daysUntil, type AccessState } from "./access";
import { toCourseGrant } from "./grants";

// 15 December 2026, late in the evening local time: a day boundary read in UTC would be wrong.
const NOW = new Date(2026, 11, 15, 23, 30).getTime();

function enrollment(overrides: Partial<LearnerEnrollment> = {}): LearnerEnrollment {
  return { id: "e-1", resourceType: "course", courseId: "c-1", status: "active", courseStatus: "published", ...overrides };
}

describe("daysUntil", () => {
  it.each([
    ["2026-12-15", 0],
    ["2026-12-16", 1],
    ["2026-12-14", -1],
    ["2027-01-14", 30],
    ["2026-02-30", null],
    ["15/12/2026", null],
  ])("%s is %s days away", (day, days) => {
    expect(daysUntil(day, NOW)).toBe(days);
  });
});

describe("accessState", () => {
  const cases: [string, Partial<LearnerEnrollment>, AccessState][] = [
    ["open-ended and published", {}, "open"],
    ["term ends today", { termEnd: "2026-12-15" }, "open"],
    ["term ends tomorrow", { termEnd: "2026-12-16" }, "open"],
    ["term ended yesterday", { termEnd: "2026-12-14" }, "ended"],
    ["term starts tomorrow", { termStart: "2026-12-16" }, "upcoming"],
    ["term starts today", { termStart: "2026-12-15" }, "open"],
    ["revoked, though still in term", { status: "revoked", termEnd: "2027-01-01" }, "ended"],
    ["expired", { status: "expired" }, "ended"],
    ["course closed for now", { courseStatus: "draft" }, "closed"],
    ["course removed (explicit null)", { courseStatus: null }, "closed"],
    ["course removed but the term has ended", { courseStatus: null, termEnd: "2026-12-01" }, "ended"],
    ["upcoming in a closed course", { courseStatus: "archived", termStart: "2027-01-01" }, "closed"],
  ];
  it.each(cases)("%s", (_name, overrides, state) => {
    expect(accessState(toCourseGrant(enrollment(overrides)), NOW)).toBe(state);
  });

  it("reads a missing course status as published", () => {
    const { courseStatus: _left, ...withoutStatus } = enrollment();
    const grant = toCourseGrant(withoutStatus);
    expect(grant.courseStatus).toBe("published");
    expect(accessState(grant, NOW)).toBe("open");
  });

  it("turns to ended on the day after the last one, at local midnight", () => {
    const grant = toCourseGrant(enrollment({ termEnd: "2026-12-15" }));
    expect(accessState(grant, new Date(2026, 11, 15, 23, 59, 59).getTime())).toBe("open");
    expect(accessState(grant, new Date(2026, 11, 16, 0, 0, 0).getTime())).toBe("ended");
  });
});
