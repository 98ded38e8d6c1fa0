import { describe, expect, it } from "vitest";
import type { SessionUser } from "../contract";
import { deriveRole, normalizeUser } from "./roles";
import {
  defaultSpaceMode,
  deriveSpaces,
  effectiveSpaceMode,
  homeWorkspace,
  singleWorkspace,
  streamOrgId,
} from "./spaces";
import { org, spaces, user, workspace } from "./testing/fixtures";
import type { Space } from "./types";

const personal = { active: true, orgId: "p-1", orgName: "Trung tâm P", orgSlug: "p" };
const admin = (overrides: Partial<SessionUser> = {}) => user({ platformRole: "admin", role: "admin", ...overrides });

describe("deriveRole and normalizeUser", () => {
  it.each([
    ["the organisation's role", user({ org: org("o-1", { role: "teacher" }), platformRole: "admin" }), "teacher"],
    ["admin for a platform administrator without context", user({ platformRole: "admin" }), "admin"],
    ["student for a teacher outside any context", user({ role: "teacher", platformRole: "user" }), "student"],
  ])("gives %s", (_, record, role) => {
    expect(deriveRole(record)).toBe(role);
    expect(normalizeUser({ ...record, role: "admin" }).role).toBe(role);
  });
});

describe("deriveSpaces", () => {
  it.each([
    ["a platform administrator", admin({ org: org("o-1") }), spaces({ platform: true })],
    [
      "a student with an organisation",
      user({ org: org("o-1", { role: "student", name: "Trường A", slug: "truong-a" }) }),
      spaces({ personal: { active: true, orgId: "o-1", orgName: "Trường A", orgSlug: "truong-a" } }),
    ],
    ["a student without an organisation", user(), spaces()],
    [
      "a teacher in an organisation",
      user({ org: org("o-1", { role: "teacher", isOwner: true, permission: "view" }) }),
      spaces({ workspaces: [workspace("o-1", { active: true, isOwner: true, permission: "view", role: "teacher" })] }),
    ],
  ])("builds the spaces of %s", (_, record, expected) => {
    expect(deriveSpaces(normalizeUser(record))).toEqual(expected);
  });
});

describe("space modes", () => {
  it.each([
    ["platform", admin(), "platform"],
    ["workspace", admin({ org: org("o-1", { role: "admin" }) }), "workspace"],
    ["personal", user({ org: org("o-1", { role: "student" }) }), "personal"],
    ["workspace", user({ org: org("o-1", { role: "teacher" }) }), "workspace"],
  ])("defaults to %s", (_, record, mode) => {
    expect(defaultSpaceMode(normalizeUser(record))).toBe(mode);
  });

  const staff = user({
    org: org("o-1"),
    role: "teacher",
    spaces: spaces({ personal, workspaces: [workspace("o-1"), workspace("o-2")] }),
  });
  const cases: [string, SessionUser, Space | null, string][] = [
    ["keeps a listed workspace", staff, { mode: "workspace", orgId: "o-2" }, "workspace"],
    ["keeps a workspace without orgId when the context is listed", staff, { mode: "workspace" }, "workspace"],
    ["drops a workspace no longer listed", { ...staff, org: null, role: "student" }, { mode: "workspace", orgId: "gone" }, "personal"],
    ["keeps the personal space when there is one", staff, { mode: "personal" }, "personal"],
    ["drops the personal space when there is none", user({ org: org("o-1"), role: "teacher" }), { mode: "personal" }, "workspace"],
    ["drops the platform space for a non-administrator", staff, { mode: "platform" }, "workspace"],
    ["keeps the platform space for an administrator", admin({ spaces: spaces({ platform: true }) }), { mode: "platform" }, "platform"],
    ["falls back to the default without a stored space", staff, null, "workspace"],
  ];
  it.each(cases)("effectiveSpaceMode %s", (_, record, space, mode) => {
    expect(effectiveSpaceMode(record, space)).toBe(mode);
  });
});

describe("automatic workspaces", () => {
  const home = workspace("o-home", { orgSlug: "veltrane" });
  it.each([
    ["an administrator with the home organisation", admin({ spaces: spaces({ platform: true, workspaces: [workspace("o-2"), home] }) }), "o-home", null],
    ["an administrator without it", admin({ spaces: spaces({ platform: true, workspaces: [workspace("o-2")] }) }), null, null],
    ["a teacher with one workspace", user({ spaces: spaces({ workspaces: [workspace("o-1")] }) }), null, "o-1"],
    ["a teacher with the veltrane workspace only", user({ spaces: spaces({ workspaces: [home] }) }), null, "o-home"],
    ["a user with a personal space and one workspace", user({ spaces: spaces({ personal, workspaces: [workspace("o-1")] }) }), null, null],
    ["a user with two workspaces", user({ spaces: spaces({ workspaces: [workspace("o-1"), workspace("o-2")] }) }), null, null],
  ])("for %s", (_, record, homeId, singleId) => {
    expect(homeWorkspace(record)?.orgId ?? null).toBe(homeId);
    expect(singleWorkspace(record)?.orgId ?? null).toBe(singleId);
  });
});

describe("streamOrgId", () => {
  const learner = user({ spaces: spaces({ personal, workspaces: [workspace("o-1")] }) });
  const cases: [string, Space | null, string][] = [
    ["the stored workspace", { mode: "workspace", orgId: "o-1" }, "o-1"],
    ["the personal space otherwise", { mode: "platform" }, "p-1"],
    ["the personal space without a stored space", null, "p-1"],
  ];
  it.each(cases)("is %s", (_, space, expected) => {
    expect(streamOrgId(learner, space)).toBe(expected);
  });
  it("is none without either", () => {
    expect(streamOrgId(admin(), { mode: "platform" })).toBeNull();
  });
});
