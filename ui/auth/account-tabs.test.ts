import { describe, expect, it } from "vitest";
import type { SessionRole } from "../core/contract";
import { accountTabs, openAccountTab } from "./account-tabs";

describe("openAccountTab", () => {
  it.each<[string | null, SessionRole, string]>([
    [null, "teacher", "profile"],
    ["security", "student", "security"],
    ["sessions", "admin", "sessions"],
    ["teacher", "teacher", "teacher"],
    ["teacher", "student", "profile"],
    ["teacher", "admin", "profile"],
    ["student", "student", "student"],
    ["student", "teacher", "profile"],
    ["student", "admin", "profile"],
    ["nonsense", "student", "profile"],
    ["", "teacher", "profile"],
  ])("?tab=%s for role %s opens %s", (param, role, tab) => {
    expect(openAccountTab(param, role)).toBe(tab);
  });
});

describe("accountTabs", () => {
  it.each<[SessionRole, string[]]>([
    ["teacher", ["Thông tin cá nhân", "Bảo mật", "Phiên đăng nhập", "Hồ sơ giảng viên"]],
    ["student", ["Thông tin cá nhân", "Bảo mật", "Phiên đăng nhập", "Hồ sơ học viên"]],
    ["admin", ["Thông tin cá nhân", "Bảo mật", "Phiên đăng nhập"]],
  ])("role %s has %j", (role, labels) => {
    expect(accountTabs(role).map((tab) => tab.label)).toEqual(labels);
  });
});
