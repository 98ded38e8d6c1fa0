// Answers about the signed-in user in every form the server may send them: the
// fewest members it may send, nulls where a member may be null, enumeration
// values this client does not know yet, and members it has never heard of.
import type { SessionRole } from "../../contract";

export interface UserVariant {
  readonly name: string;
  /** The user record exactly as the server sends it. */
  readonly user: Record<string, unknown>;
  /** The role the client derives for it. */
  readonly role: SessionRole;
}

const unknownRoleOrg = { orgId: "o-9", name: "Trung tâm Mới", slug: "moi", isOwner: false, permission: "manage", role: "owner" };

export const USER_VARIANTS: readonly UserVariant[] = [
  { name: "only an id and an e-mail", user: { id: "u-1", email: "an@example.vn" }, role: "student" },
  {
    name: "a null organisation, platform role and spaces",
    user: { id: "u-1", email: "an@example.vn", role: "teacher", platformRole: null, org: null, spaces: null },
    role: "student",
  },
  {
    name: "a platform administrator without organisation or spaces",
    user: { id: "u-2", email: "admin@example.vn", platformRole: "admin" },
    role: "admin",
  },
  {
    name: "role and permission values the client does not know",
    user: {
      id: "u-3",
      email: "gv@example.vn",
      role: "owner",
      platformRole: "support",
      org: unknownRoleOrg,
      spaces: {
        personal: null,
        platform: false,
        workspaces: [{ active: true, isOwner: false, orgId: "o-9", orgName: "Trung tâm Mới", orgSlug: "moi", permission: "manage", role: "owner" }],
      },
    },
    role: "student",
  },
  {
    name: "members the client does not know, at every level",
    user: {
      id: "u-4",
      email: "gv@example.vn",
      fullName: "Trần Thị Sửa",
      avatarUrl: null,
      locale: "vi-VN",
      role: "teacher",
      platformRole: "user",
      org: { orgId: "o-1", name: "Veltrane", slug: "veltrane", isOwner: true, permission: "edit", role: "teacher", plan: { tier: "pro" } },
      spaces: {
        personal: { active: false, orgId: "o-2", orgName: "Trường B", orgSlug: "b", joinedAt: "2026-01-01" },
        platform: false,
        workspaces: [
          { active: true, isOwner: true, orgId: "o-1", orgName: "Veltrane", orgSlug: "veltrane", permission: "edit", role: "teacher", colour: "#0ea5e9" },
        ],
        invitations: [{ orgId: "o-3" }],
      },
    },
    role: "teacher",
  },
];

/** Members of a sign-in answer besides the tokens and the user, stored with it unchanged. */
export const EXTRA_SESSION_MEMBERS = { expiresIn: 900, device: { id: "d-1", trusted: true } };

export interface ContextVariant {
  readonly name: string;
  /** The `data` of POST /auth/context exactly as the server sends it. */
  readonly answer: Record<string, unknown>;
  readonly role: SessionRole;
}

export const CONTEXT_VARIANTS: readonly ContextVariant[] = [
  { name: "only a token", answer: { accessToken: "ctx-1" }, role: "student" },
  { name: "a null organisation and spaces", answer: { accessToken: "ctx-2", org: null, spaces: null }, role: "student" },
  {
    name: "an unknown role, and members the client does not know",
    answer: {
      accessToken: "ctx-3",
      expiresIn: 900,
      org: unknownRoleOrg,
      spaces: { personal: null, platform: false, workspaces: [], invitations: [] },
    },
    role: "student",
  },
  {
    name: "the full shape",
    answer: {
      accessToken: "ctx-4",
      org: { orgId: "o-1", name: "Veltrane", slug: "veltrane", isOwner: true, permission: "edit", role: "admin" },
      spaces: {
        personal: null,
        platform: true,
        workspaces: [{ active: true, isOwner: true, orgId: "o-1", orgName: "Veltrane", orgSlug: "veltrane", permission: "edit", role: "admin" }],
      },
    },
    role: "admin",
  },
];
