import { zodResolver } from "@hookform/resolvers/zod";
import { TriangleAlert } from "lucide-react";
import { useState } from "react";
import { useForm } from "react-hook-form";
import { useNavigate } from "react-router";
import { Field, PasswordInput } from "../core/form";
import { useServerMutation } from "../core/query";
import { useSession } from "../core/session";
import { Button } from "../core/ui/button";
import { toast } from "../core/ui/toast";
import { AccountCard, AccountForm } from "./account-card";
import { changePassword } from "./account-calls";
import { passwordChangeSchema, type PasswordChangeValues } from "./account-rules";
import { passwordChangeFailure } from "./failure-texts";

export const SIGNED_OUT_TOAST_MS = 8000;
export const PASSWORD_CHANGED_TEXT = "Đã đổi mật khẩu. Mọi thiết bị đã bị đăng xuất — vui lòng đăng nhập lại bằng mật khẩu mới.";

const EMPTY: PasswordChangeValues = { currentPassword: "", newPassword: "", confirmPassword: "" };

/** Changes the password, which ends every session of the account, this one included. */
export function PasswordTab() {
  const { signOut } = useSession();
  const navigate = useNavigate();
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<PasswordChangeValues>({ resolver: zodResolver(passwordChangeSchema), defaultValues: EMPTY });
  const { register, formState } = form;

  const change = useServerMutation({
    mutationFn: ({ currentPassword, newPassword }: PasswordChangeValues) => changePassword({ currentPassword, newPassword }),
    failure: passwordChangeFailure,
    onError: (error) => {
      setFormError(passwordChangeFailure(error));
    },
    onSuccess: () => {
      void signOut();
      toast.success(PASSWORD_CHANGED_TEXT, { duration: SIGNED_OUT_TOAST_MS });
      void navigate("/login", { replace: true });
    },
  });

  const { errors } = formState;
  return (
    <AccountCard title="Đổi mật khẩu" description="Mật khẩu mới cần có từ 8 đến 128 ký tự.">
      <div
        role="note"
        className="flex gap-3 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-950 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-100"
      >
        <TriangleAlert aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
        <div>
          <p className="font-medium">Bạn sẽ bị đăng xuất khỏi mọi thiết bị</p>
          <p>
            Sau khi đổi mật khẩu, tất cả phiên đăng nhập — kể cả phiên hiện tại — sẽ bị thu hồi. Bạn cần đăng nhập lại bằng mật
            khẩu mới.
          </p>
        </div>
      </div>
      <AccountForm
        form={form}
        send={change.mutateAsync}
        alert={formError}
        clearAlert={() => {
          setFormError(null);
        }}
      >
        <Field label="Mật khẩu hiện tại" error={errors.currentPassword?.message}>
          {(field) => <PasswordInput {...field} {...register("currentPassword")} autoComplete="current-password" />}
        </Field>
        <Field label="Mật khẩu mới" error={errors.newPassword?.message}>
          {(field) => (
            <>
              <PasswordInput {...field} {...register("newPassword")} autoComplete="new-password" />
              <p className="text-sm text-slate-600 dark:text-slate-300">Ít nhất 8 ký tự.</p>
            </>
          )}
        </Field>
        <Field label="Xác nhận mật khẩu mới" error={errors.confirmPassword?.message}>
          {(field) => <PasswordInput {...field} {...register("confirmPassword")} autoComplete="new-password" />}
        </Field>
        <div className="flex justify-end">
          <Button type="submit" busy={change.isPending}>
            Đổi mật khẩu và đăng xuất
          </Button>
        </div>
      </AccountForm>
    </AccountCard>
  );
}
