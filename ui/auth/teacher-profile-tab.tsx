import { zodResolver } from "@hookform/resolvers/zod";
import { useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useForm } from "react-hook-form";
import type { TeacherProfile } from "../core/contract";
import { Field, Input, inputClasses } from "../core/form";
import { errorText } from "../core/api";
import { useServerMutation } from "../core/query";
import { useSession } from "../core/session";
import { RefreshButton } from "../core/ui/refresh-button";
import { cn } from "../core/ui/cn";
import { AccountCard, AccountCardPlaceholder, AccountForm, SAVE_FAILED_TEXT } from "./account-card";
import { saveTeacherProfile, teacherProfileQuery } from "./account-calls";
import { teacherProfileBody, teacherProfileFormSchema, type TeacherProfileValues } from "./account-rules";
import { messageOr } from "./failure-texts";
import { accountKeys } from "./keys";

const TITLE = "Hồ sơ giảng viên";
const DESCRIPTION = "Thông tin chuyên môn hiển thị cho học viên.";
export const PROFILE_LOAD_FAILED = "Không tải được hồ sơ hiện tại.";

/** The form's values for a loaded profile (none: all empty); the years always start empty. */
function valuesOf(profile: TeacherProfile | null | undefined): TeacherProfileValues {
  return {
    workplace: profile?.workplace ?? "",
    specialization: profile?.specialization ?? "",
    bio: profile?.bio ?? "",
    yearsOfExperience: "",
  };
}

function Hint({ children }: { readonly children: string }) {
  return <p className="text-sm text-slate-600 dark:text-slate-300">{children}</p>;
}

/** The teacher's professional details shown to students. */
export function TeacherProfileTab() {
  const { session } = useSession();
  const profile = useQuery({ ...teacherProfileQuery(session?.user.id ?? ""), enabled: session !== null });
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<TeacherProfileValues>({ resolver: zodResolver(teacherProfileFormSchema), defaultValues: valuesOf(null) });
  const { register, reset, formState } = form;

  useEffect(() => {
    if (profile.data !== undefined) reset(valuesOf(profile.data));
  }, [profile.data, reset]);

  const save = useServerMutation({
    mutationFn: (values: TeacherProfileValues) => saveTeacherProfile(teacherProfileBody(values)),
    invalidates: [accountKeys.teacherProfile()],
    failure: (error) => messageOr(error, SAVE_FAILED_TEXT),
    success: "Đã cập nhật hồ sơ giảng viên.",
    onError: (error) => {
      setFormError(messageOr(error, SAVE_FAILED_TEXT));
    },
  });

  const actions = <RefreshButton queryKeys={[accountKeys.teacherProfile()]} />;
  if (profile.isPending) return <AccountCardPlaceholder title={TITLE} description={DESCRIPTION} />;
  const { errors } = formState;
  return (
    <AccountCard title={TITLE} description={DESCRIPTION} actions={actions}>
      <AccountForm
        form={form}
        send={save.mutateAsync}
        alert={profile.isError ? errorText(profile.error, PROFILE_LOAD_FAILED) : formError}
        clearAlert={() => {
          setFormError(null);
        }}
        saving={save.isPending}
      >
        <div className="grid gap-4 sm:grid-cols-2">
          <Field label="Nơi công tác" error={errors.workplace?.message}>
            {(field) => <Input {...field} {...register("workplace")} placeholder="Chưa có" />}
          </Field>
          <Field label="Chuyên môn" error={errors.specialization?.message}>
            {(field) => <Input {...field} {...register("specialization")} placeholder="Chưa có" />}
          </Field>
        </div>
        <Field label="Số năm kinh nghiệm" error={errors.yearsOfExperience?.message}>
          {(field) => (
            <>
              <Input {...field} {...register("yearsOfExperience")} inputMode="numeric" placeholder="Giữ nguyên" />
              <Hint>Để trống nếu không muốn thay đổi.</Hint>
            </>
          )}
        </Field>
        <Field label="Giới thiệu" error={errors.bio?.message}>
          {(field) => (
            <>
              <textarea
                {...field}
                {...register("bio")}
                rows={5}
                placeholder="Vài dòng giới thiệu về bạn…"
                className={cn(inputClasses, "h-auto py-2")}
              />
              <Hint>Tối đa 1000 ký tự.</Hint>
            </>
          )}
        </Field>
      </AccountForm>
    </AccountCard>
  );
}
