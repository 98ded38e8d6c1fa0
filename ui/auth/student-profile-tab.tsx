import { zodResolver } from "@hookform/resolvers/zod";
import { useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useController, useForm, useWatch } from "react-hook-form";
import { errorText } from "../core/api";
import type { StudentProfile } from "../core/contract";
import { Field, Input } from "../core/form";
import { useServerMutation } from "../core/query";
import { RefreshButton } from "../core/ui/refresh-button";
import { AccountCard, AccountCardPlaceholder, AccountForm, SAVE_FAILED_TEXT } from "./account-card";
import { saveStudentProfile, studentProfileQuery } from "./account-calls";
import { studentProfileBody, studentProfileFormSchema, type StudentProfileValues } from "./account-rules";
import { messageOr } from "./failure-texts";
import { accountKeys } from "./keys";
import { OccupationFields } from "./occupation-fields";
import { PROFILE_LOAD_FAILED } from "./teacher-profile-tab";

const TITLE = "Hồ sơ học viên";
const DESCRIPTION = "Thông tin nhân khẩu bạn đăng ký, dùng để xét duyệt tài khoản.";

function valuesOf(profile: StudentProfile | null | undefined): StudentProfileValues {
  const occupation = profile?.occupation;
  return {
    // The first ten characters are the calendar date.
    dob: profile?.dob?.slice(0, 10) ?? "",
    occupation: occupation === "student" || occupation === "employee" ? occupation : "",
    institution: profile?.institution ?? "",
  };
}

/** The student's demographic details, used when the account is reviewed. */
export function StudentProfileTab() {
  const profile = useQuery(studentProfileQuery());
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<StudentProfileValues>({ resolver: zodResolver(studentProfileFormSchema), defaultValues: valuesOf(null) });
  const { register, reset, control, setValue, formState } = form;
  const occupation = useWatch({ control, name: "occupation" });
  const { field: institution } = useController({ control, name: "institution" });

  useEffect(() => {
    if (profile.data !== undefined) reset(valuesOf(profile.data));
  }, [profile.data, reset]);

  const save = useServerMutation({
    mutationFn: (values: StudentProfileValues) => saveStudentProfile(studentProfileBody(values)),
    invalidates: [accountKeys.studentProfile()],
    failure: (error) => messageOr(error, SAVE_FAILED_TEXT),
    success: "Đã cập nhật hồ sơ học viên.",
    onError: (error) => {
      setFormError(messageOr(error, SAVE_FAILED_TEXT));
    },
  });

  if (profile.isPending) return <AccountCardPlaceholder title={TITLE} description={DESCRIPTION} />;
  const { errors } = formState;
  return (
    <AccountCard title={TITLE} description={DESCRIPTION} actions={<RefreshButton queryKeys={[accountKeys.studentProfile()]} />}>
      <AccountForm
        form={form}
        send={save.mutateAsync}
        alert={profile.isError ? errorText(profile.error, PROFILE_LOAD_FAILED) : formError}
        clearAlert={() => {
          setFormError(null);
        }}
        saving={save.isPending}
      >
        <OccupationFields
          dateField={
            <Field label="Ngày sinh" error={errors.dob?.message}>
              {(field) => <Input {...field} {...register("dob")} type="date" />}
            </Field>
          }
          occupation={occupation}
          occupationInput={register("occupation", {
            onChange: () => {
              setValue("institution", "", { shouldDirty: true });
            },
          })}
          occupationError={errors.occupation?.message}
          institution={institution}
          institutionError={errors.institution?.message}
        />
      </AccountForm>
    </AccountCard>
  );
}
