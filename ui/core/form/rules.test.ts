import { describe, expect, it } from "vitest";
import { z } from "zod";
import { checkConfirmation, confirmationField, emailField, newPasswordField } from "./rules";

function emailMessage(value: string): string | undefined {
  const result = emailField.safeParse(value);
  return result.success ? undefined : result.error.issues[0]?.message;
}

describe("e-mail rule", () => {
  it.each(["an@example.vn", "nguyen.van.an+hoc@truong.edu.vn", "o'neil_2@mail.co", "a-b@sub-domain.example.com"])(
    "accepts %s",
    (email) => {
      expect(emailMessage(email)).toBeUndefined();
    },
  );

  it.each([
    ["", "Vui lòng nhập email"],
    [" an@example.vn", "Email không hợp lệ"],
    ["an@example.vn ", "Email không hợp lệ"],
    ["an..binh@example.vn", "Email không hợp lệ"],
    [".an@example.vn", "Email không hợp lệ"],
    ["an.@example.vn", "Email không hợp lệ"],
    ["an@example", "Email không hợp lệ"],
    ["an@-example.vn", "Email không hợp lệ"],
    ["an@example.v", "Email không hợp lệ"],
    ["an binh@example.vn", "Email không hợp lệ"],
  ])("refuses %j with %s", (email, message) => {
    expect(emailMessage(email)).toBe(message);
  });
});

describe("password and confirmation rules", () => {
  const form = z
    .object({ password: newPasswordField, confirmPassword: confirmationField })
    .superRefine((values, context) => {
      checkConfirmation(values.password, values.confirmPassword, context);
    });

  function messages(password: string, confirmPassword: string): Record<string, string> {
    const result = form.safeParse({ password, confirmPassword });
    if (result.success) return {};
    return Object.fromEntries(result.error.issues.map((issue) => [issue.path.join("."), issue.message]));
  }

  it.each([
    ["8 characters, confirmed", "12345678", "12345678", {}],
    ["128 characters, confirmed", "x".repeat(128), "x".repeat(128), {}],
    ["7 characters", "1234567", "1234567", { password: "Mật khẩu phải có ít nhất 8 ký tự" }],
    ["129 characters", "x".repeat(129), "x".repeat(129), { password: "Mật khẩu không được vượt quá 128 ký tự" }],
    ["no confirmation", "12345678", "", { confirmPassword: "Vui lòng xác nhận mật khẩu" }],
    ["a different confirmation", "12345678", "12345679", { confirmPassword: "Mật khẩu xác nhận không khớp" }],
    [
      "a short password and a different confirmation",
      "1234",
      "4321",
      { password: "Mật khẩu phải có ít nhất 8 ký tự", confirmPassword: "Mật khẩu xác nhận không khớp" },
    ],
  ])("%s", (_case, password, confirmation, expected) => {
    expect(messages(password, confirmation)).toEqual(expected);
  });
});
