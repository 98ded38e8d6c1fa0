import { zodResolver } from "@hookform/resolvers/zod";
import { useEffect, useState } from "react";
import { useForm } from "react-hook-form";
import type { Profile } from "../core/contract";
import { Field, Input } from "../core/form";
import { formatDate } from "../core/format";
import { useServerMutation } from "../core/query";
import { ROLE_LABELS, useSession } from "../core/session";
import { AccountCard, AccountCardPlaceholder, AccountForm, SAVE_FAILED_TEXT } from "./account-card";
import { updatePersonalData } from "./account-calls";
import { personalDataBody, personalDataSchema, type PersonalDataValues } from "./account-rules";
import { messageOr } from "./failure-texts";

const TITLE = "Thông tin cá nhân";
const DESCRIPTION = "Cập nhật họ tên và số điện thoại hiển thị trong hệ thống.";
const NOT_SET = "Chưa có";

export const STATUS_LABELS: Record<string, string> = {
  pending: "Chờ xác thực email",
  registered: "Chờ duyệt",
  approved: "Đã duyệt",
  active: "Đang hoạt động",
  suspended: "Đã khoá",
};

function valuesOf(profile: Profile): PersonalDataValues {
  return { fullName: profile.fullName, phone: profile.phone ?? "" };
}

function SystemFacts({ profile }: { readonly profile: Profile }) {
  const { session } = useSession();
  const user = session?.user;
  const ownsOrg = (user?.role === "admin" || user?.role === "teacher") && user.org?.isOwner === true;
  const facts: [string, string | undefined][] = [
    ["Email", profile.email],
    ["Vai trò hiện tại", user ? ROLE_LABELS[user.role] : undefined],
    ["Trạng thái tài khoản", STATUS_LABELS[profile.status] ?? profile.status],
    ...(ownsOrg ? [["Tổ chức", user.org?.name || profile.org?.orgName] as [string, string | undefined]] : []),
    ["Ngày tạo tài khoản", formatDate(profile.createdAt)],
  ];
  return (
    <div className="grid gap-3 border-t border-slate-200 pt-4 dark:border-slate-800">
      <div>
        <h3 className="font-medium text-slate-900 dark:text-slate-50">Thông tin hệ thống</h3>
        <p className="text-sm text-slate-600 dark:text-slate-300">Các mục dưới đây do hệ thống quản lý và bạn không thể tự thay đổi.</p>
      </div>
      <dl className="grid gap-3 sm:grid-cols-2">
        {facts.map(([label, value]) => (
          <div key={label} className="grid gap-0.5">
            <dt className="text-sm text-slate-600 dark:text-slate-300">{label}</dt>
            <dd className="text-sm font-medium text-slate-900 dark:text-slate-100">{value || NOT_SET}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}

/** The name and phone the system shows, and the account facts the user cannot change. */
export function PersonalDataTab() {
  const { profile, refreshProfile } = useSession();
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<PersonalDataValues>({
    resolver: zodResolver(personalDataSchema),
    defaultValues: { fullName: "", phone: "" },
  });
  const { register, reset, formState } = form;

  // Filled from the profile whenever it loads; "Hoàn tác" goes back to these values.
  useEffect(() => {
    if (profile) reset(valuesOf(profile));
  }, [profile, reset]);

  const save = useServerMutation({
    mutationFn: async (values: PersonalDataValues) => {
      await updatePersonalData(personalDataBody(values));
      await refreshProfile();
    },
    failure: (error) => messageOr(error, SAVE_FAILED_TEXT),
    success: "Đã cập nhật thông tin cá nhân.",
    onError: (error) => {
      setFormError(messageOr(error, SAVE_FAILED_TEXT));
    },
  });

  if (!profile) return <AccountCardPlaceholder title={TITLE} description={DESCRIPTION} />;
  const { errors } = formState;
  return (
    <AccountCard title={TITLE} description={DESCRIPTION}>
      <AccountForm
        form={form}
        send={save.mutateAsync}
        alert={formError}
        clearAlert={() => {
          setFormError(null);
        }}
        saving={save.isPending}
      >
        <Field label="Họ và tên" error={errors.fullName?.message}>
          {(field) => <Input {...field} {...register("fullName")} autoComplete="name" />}
        </Field>
        <Field label="Số điện thoại" error={errors.phone?.message}>
          {(field) => (
            <>
              <Input {...field} {...register("phone")} type="tel" autoComplete="tel" placeholder={NOT_SET} />
              <p className="text-sm text-slate-600 dark:text-slate-300">Để trống nếu bạn muốn xoá số điện thoại.</p>
            </>
          )}
        </Field>
      </AccountForm>
      <SystemFacts profile={profile} />
    </AccountCard>
  );
}
