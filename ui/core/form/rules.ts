import { z } from "zod";

/** The e-mail rule of every e-mail field; blanks are not trimmed, so a leading blank fails it. */
export const EMAIL_PATTERN = /^(?!\.)(?!.*\.\.)([A-Za-z0-9_'+\-.]*)[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

export const emailField = z.string().min(1, "Vui lòng nhập email").regex(EMAIL_PATTERN, "Email không hợp lệ");

/** A newly chosen password (registration, reset, change). */
export const newPasswordField = z
  .string()
  .min(8, "Mật khẩu phải có ít nhất 8 ký tự")
  .max(128, "Mật khẩu không được vượt quá 128 ký tự");

export const confirmationField = z.string().min(1, "Vui lòng xác nhận mật khẩu");

export const MISMATCH_TEXT = "Mật khẩu xác nhận không khớp";

/** The confirmation rule: it must equal the password; the mismatch is shown on the `confirmPassword` field. */
export function checkConfirmation(password: string, confirmation: string, context: z.RefinementCtx): void {
  if (confirmation !== "" && confirmation !== password) {
    context.addIssue({ code: z.ZodIssueCode.custom, path: ["confirmPassword"], message: MISMATCH_TEXT });
  }
}
