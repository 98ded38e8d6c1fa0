import { describe, expect, it } from "vitest";
import { normalizeUser } from "../session/roles";
import { org, spaces, user, workspace } from "../session/testing/fixtures";
import type { Space } from "../session/types";
import { breadcrumbTrail } from "./breadcrumb-trail";
import { ADMIN_NAV, isEntryActive, navigationFor, PLATFORM_NAV, STUDENT_NAV, TEACHER_NAV, type NavEntry } from "./navigation";

const titles = (entries: readonly NavEntry[]) => entries.map((entry) => entry.title);

const platformAdmin = normalizeUser(
  user({
    platformRole: "admin",
    org: org("home", { role: "admin" }),
    spaces: spaces({ platform: true, workspaces: [workspace("home", { role: "admin" })] }),
  }),
);
const teacher = normalizeUser(
  user({
    org: org("o-1", { role: "teacher" }),
    spaces: spaces({
      personal: { active: false, orgId: "o-2", orgName: "Org o-2", orgSlug: "o-2" },
      workspaces: [workspace("o-1", { role: "teacher" })],
    }),
  }),
);
const student = normalizeUser(user({ org: org("o-2", { role: "student" }) }));

describe("navigationFor", () => {
  it.each<[string, Parameters<typeof navigationFor>[0], Space | null, readonly NavEntry[]]>([
    ["anyone without a session", null, null, STUDENT_NAV],
    ["a platform administrator in the platform space", platformAdmin, { mode: "platform" }, PLATFORM_NAV],
    ["a platform administrator in the home workspace", platformAdmin, { mode: "workspace", orgId: "home" }, ADMIN_NAV],
    ["a teacher in the workspace", teacher, { mode: "workspace", orgId: "o-1" }, TEACHER_NAV],
    ["a teacher whose stored workspace is gone", teacher, { mode: "workspace", orgId: "gone" }, TEACHER_NAV],
    ["a student with no stored space", student, null, STUDENT_NAV],
    ["a student claiming the platform space", student, { mode: "platform" }, STUDENT_NAV],
    ["a teacher without any context", normalizeUser(user({ role: "teacher" })), null, STUDENT_NAV],
  ])("gives %s the right list", (_, who, space, expected) => {
    expect(navigationFor(who, space)).toBe(expected);
  });

  it("lets the teacher and administrator lists differ only in their last entry", () => {
    expect(titles(TEACHER_NAV).slice(0, 9)).toEqual(titles(ADMIN_NAV).slice(0, 9));
    expect([TEACHER_NAV.at(-1)?.to, ADMIN_NAV.at(-1)?.to]).toEqual(["/admin/reports", "/admin/settings"]);
  });
});

describe("isEntryActive", () => {
  const entry = (to: string) => [...STUDENT_NAV, ...ADMIN_NAV].find((candidate) => candidate.to === to) as NavEntry;

  it.each<[string, string, boolean]>([
    ["/", "/", true],
    ["/", "/courses", false],
    ["/courses", "/courses", true],
    ["/courses", "/courses/12/lectures/3", true],
    ["/courses", "/courses-archive", false],
    ["/courses", "/learn/7", true],
    ["/courses", "/learning", false],
    ["/admin/tests", "/admin/exam-schedules/5/results", true],
    ["/admin/tests", "/admin/testsuite", false],
  ])("the entry for %s on %s is active: %s", (to, path, active) => {
    expect(isEntryActive(entry(to), path)).toBe(active);
  });
});

describe("breadcrumbTrail", () => {
  const labels: Record<string, string> = { "12": "Thiết kế số", "34": "Bài 1: Cổng logic" };
  const labelOf = (segment: string) => labels[segment];
  const trail = (entries: readonly NavEntry[], path: string) =>
    breadcrumbTrail(entries, path, labelOf).map((crumb) => crumb.label);

  it.each<[string, readonly NavEntry[], string, string[]]>([
    ["a course's content", ADMIN_NAV, "/admin/courses/12/content", ["Khoá học", "Thiết kế số", "Nội dung"]],
    ["an unnamed record", ADMIN_NAV, "/admin/courses/99/content", ["Khoá học", "Chi tiết", "Nội dung"]],
    ["an entry active through alsoActive only", ADMIN_NAV, "/admin/exam-schedules/5", ["Bài kiểm tra"]],
    ["a fixed word followed by an id", STUDENT_NAV, "/courses/12/lectures/34", ["Khoá học", "Thiết kế số", "Bài 1: Cổng logic"]],
    ["a trailing fixed word", ADMIN_NAV, "/admin/courses/new", ["Khoá học", "Tạo mới"]],
    ["the entry's own path", ADMIN_NAV, "/admin/courses", ["Khoá học"]],
    ["the home page", ADMIN_NAV, "/", ["Tổng quan"]],
    ["the account entry", PLATFORM_NAV, "/account", ["Tài khoản"]],
    ["a path no entry covers", PLATFORM_NAV, "/design-system", []],
  ])("names %s", (_, entries, path, expected) => {
    expect(trail(entries, path)).toEqual(expected);
  });

  it("links each crumb to the path built so far", () => {
    expect(breadcrumbTrail(ADMIN_NAV, "/admin/courses/12/content", labelOf).map((crumb) => crumb.to)).toEqual([
      "/admin/courses",
      "/admin/courses/12",
      "/admin/courses/12/content",
    ]);
  });
});
