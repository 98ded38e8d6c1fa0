import type { SessionRole } from "../core/contract";

export type AccountTab = "profile" | "security" | "sessions" | "teacher" | "student";

export interface AccountTabEntry {
  readonly key: AccountTab;
  readonly label: string;
}

const COMMON: readonly AccountTabEntry[] = [
  { key: "profile", label: "Thông tin cá nhân" },
  { key: "security", label: "Bảo mật" },
  { key: "sessions", label: "Phiên đăng nhập" },
];

/** The tabs of the account page for the role the session derives: a teacher or a student profile besides the common ones. */
export function accountTabs(role: SessionRole | undefined): readonly AccountTabEntry[] {
  if (role === "teacher") return [...COMMON, { key: "teacher", label: "Hồ sơ giảng viên" }];
  if (role === "student") return [...COMMON, { key: "student", label: "Hồ sơ học viên" }];
  return COMMON;
}

/** The tab that `?tab=` opens: the named one when the role has it, else the personal data. */
export function openAccountTab(param: string | null, role: SessionRole | undefined): AccountTab {
  return accountTabs(role).find((tab) => tab.key === param)?.key ?? "profile";
}
