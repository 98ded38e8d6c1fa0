import { z } from "zod";
import { PHONE_MAX_LENGTH, PHONE_PATTERN, type StudentProfileBody, type TeacherProfileBody, type UpdateMeBody } from "../core/contract";
import { confirmationField, checkConfirmation, newPasswordField } from "../core/form";

export const personalDataSchema = z.object({
  // Checked on the trimmed value, so a name of blanks only is refused.
  fullName: z.string().trim().min(1, "Vui lòng nhập họ và tên").max(255, "Họ và tên quá dài"),
  phone: z
    .string()
    .max(PHONE_MAX_LENGTH, "Số điện thoại không được vượt quá 20 ký tự")
    .regex(PHONE_PATTERN, "Số điện thoại không hợp lệ"),
});
export type PersonalDataValues = z.input<typeof personalDataSchema>;

/** Both values trimmed; an empty phone clears the stored one. */
export function personalDataBody(values: PersonalDataValues): UpdateMeBody {
  return { fullName: values.fullName.trim(), phone: values.phone.trim() };
}

export const passwordChangeSchema = z
  .object({
    currentPassword: z.string().min(1, "Vui lòng nhập mật khẩu hiện tại"),
    newPassword: newPasswordField,
    confirmPassword: confirmationField,
  })
  .superRefine((values, context) => {
    if (values.newPassword !== "" && values.newPassword === values.currentPassword) {
      context.addIssue({ code: z.ZodIssueCode.custom, path: ["newPassword"], message: "Mật khẩu mới phải khác mật khẩu hiện tại" });
    }
    checkConfirmation(values.newPassword, values.confirmPassword, context);
  });
export type PasswordChangeValues = z.infer<typeof passwordChangeSchema>;

export const teacherProfileFormSchema = z.object({
  workplace: z.string().max(255, "Nơi công tác quá dài"),
  specialization: z.string().max(255, "Chuyên môn quá dài"),
  yearsOfExperience: z.string().regex(/^\d*$/, "Số năm kinh nghiệm phải là số nguyên không âm"),
  bio: z.string().max(1000, "Giới thiệu không được vượt quá 1000 ký tự"),
});
export type TeacherProfileValues = z.infer<typeof teacherProfileFormSchema>;

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

/** Texts trimmed and null when empty; the years only when given, so an empty field keeps the stored value. */
export function teacherProfileBody(values: TeacherProfileValues): TeacherProfileBody {
  return {
    workplace: trimmedOrNull(values.workplace),
    specialization: trimmedOrNull(values.specialization),
    bio: trimmedOrNull(values.bio),
    ...(values.yearsOfExperience !== "" && { yearsOfExperience: Number(values.yearsOfExperience) }),
  };
}

export const studentProfileFormSchema = z.object({
  dob: z.string(),
  occupation: z.enum(["", "student", "employee"]),
  institution: z.string().max(255, "Tên trường / nơi làm việc quá dài"),
});
export type StudentProfileValues = z.infer<typeof studentProfileFormSchema>;

/** Each member null when left empty; no institution without an occupation. */
export function studentProfileBody(values: StudentProfileValues): StudentProfileBody {
  return {
    dob: values.dob === "" ? null : values.dob,
    occupation: values.occupation === "" ? null : values.occupation,
    institution: values.occupation === "" ? null : trimmedOrNull(values.institution),
  };
}
