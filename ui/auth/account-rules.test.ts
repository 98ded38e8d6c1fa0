import { describe, expect, it } from "vitest";
import {
  passwordChangeSchema,
  personalDataBody,
  personalDataSchema,
  studentProfileBody,
  teacherProfileBody,
  teacherProfileFormSchema,
  type TeacherProfileValues,
} from "./account-rules";

function firstMessage(result: { success: boolean; error?: { issues: { message: string }[] } }): string | null {
  return result.success ? null : (result.error?.issues[0]?.message ?? null);
}

describe("personal data rules", () => {
  it.each([
    ["empty", "", null],
    ["digits, blanks and a hyphen", "0912 345-678", null],
    ["an international number with parentheses and dots", "+84 (24) 3.869.2345", null],
    ["letters", "0912abc", "Số điện thoại không hợp lệ"],
    ["21 characters", "0".repeat(21), "Số điện thoại không được vượt quá 20 ký tự"],
    ["20 characters", "0".repeat(20), null],
  ])("a phone of %s gives %s", (_, phone, message) => {
    expect(firstMessage(personalDataSchema.safeParse({ fullName: "An", phone }))).toBe(message);
  });

  it.each([
    ["blanks only", "   ", "Vui lòng nhập họ và tên"],
    ["256 characters", "a".repeat(256), "Họ và tên quá dài"],
    ["a name with blanks around it", "  Nguyễn An  ", null],
  ])("a full name of %s gives %s", (_, fullName, message) => {
    expect(firstMessage(personalDataSchema.safeParse({ fullName, phone: "" }))).toBe(message);
  });

  it("sends both values trimmed, an empty phone as empty (which clears it)", () => {
    expect(personalDataBody({ fullName: "  Nguyễn An ", phone: "  " })).toEqual({ fullName: "Nguyễn An", phone: "" });
    expect(personalDataBody({ fullName: "An", phone: " 0912 " })).toEqual({ fullName: "An", phone: "0912" });
  });
});

describe("password change rules", () => {
  it.each([
    ["all good", { currentPassword: "old-pass-1", newPassword: "new-pass-1", confirmPassword: "new-pass-1" }, null],
    ["no current password", { currentPassword: "", newPassword: "new-pass-1", confirmPassword: "new-pass-1" }, "Vui lòng nhập mật khẩu hiện tại"],
    ["the same password again", { currentPassword: "same-pass-1", newPassword: "same-pass-1", confirmPassword: "same-pass-1" }, "Mật khẩu mới phải khác mật khẩu hiện tại"],
    ["a short new password", { currentPassword: "old-pass-1", newPassword: "short", confirmPassword: "short" }, "Mật khẩu phải có ít nhất 8 ký tự"],
    ["a mismatched confirmation", { currentPassword: "old-pass-1", newPassword: "new-pass-1", confirmPassword: "new-pass-2" }, "Mật khẩu xác nhận không khớp"],
  ])("%s gives %s", (_, values, message) => {
    expect(firstMessage(passwordChangeSchema.safeParse(values))).toBe(message);
  });
});

describe("teacher profile", () => {
  const filled: TeacherProfileValues = { workplace: " Bách khoa ", specialization: "", yearsOfExperience: "", bio: " Giảng viên. " };

  it.each<[string, Partial<TeacherProfileValues>, object]>([
    ["empty years: no yearsOfExperience at all", {}, { workplace: "Bách khoa", specialization: null, bio: "Giảng viên." }],
    ["given years: a number", { yearsOfExperience: "12" }, { workplace: "Bách khoa", specialization: null, bio: "Giảng viên.", yearsOfExperience: 12 }],
    ["zero years: still sent", { yearsOfExperience: "0" }, { workplace: "Bách khoa", specialization: null, bio: "Giảng viên.", yearsOfExperience: 0 }],
  ])("%s", (_, change, body) => {
    expect(teacherProfileBody({ ...filled, ...change })).toStrictEqual(body);
  });

  it.each([
    ["12", null],
    ["", null],
    ["-1", "Số năm kinh nghiệm phải là số nguyên không âm"],
    ["2.5", "Số năm kinh nghiệm phải là số nguyên không âm"],
  ])("years %j gives %s", (yearsOfExperience, message) => {
    expect(firstMessage(teacherProfileFormSchema.safeParse({ ...filled, yearsOfExperience }))).toBe(message);
  });
});

describe("student profile", () => {
  it.each([
    ["all empty", { dob: "", occupation: "" as const, institution: "" }, { dob: null, occupation: null, institution: null }],
    [
      "filled",
      { dob: "2003-05-14", occupation: "student" as const, institution: " Bách khoa " },
      { dob: "2003-05-14", occupation: "student", institution: "Bách khoa" },
    ],
  ])("%s", (_, values, body) => {
    expect(studentProfileBody(values)).toEqual(body);
  });
});
