import { zodResolver } from "@hookform/resolvers/zod";
import { useRef, useState } from "react";
import { useForm } from "react-hook-form";
import { useNavigate } from "react-router";
import { z } from "zod";
import { ApiError } from "../core/api";
import { requestResetCode, setNewPassword, verifyResetCode } from "./auth-calls";
import { AuthLayout } from "./auth-layout";
import { CodeForm } from "./code-form";
import { Button } from "../core/ui/button";
import { checkConfirmation, confirmationField, emailField, Field, FormAlert, Input, newPasswordField, PasswordInput, TextLink } from "../core/form";
import { TEXTS, emailCodeFailure, messageOr } from "./failure-texts";
import { useCodeEntry } from "./use-code-entry";
import { toast } from "../core/ui/toast";

export const RESET_DONE_TEXT = "Đặt lại mật khẩu thành công. Vui lòng đăng nhập.";

/** The recovery's steps; the e-mail and the reset token live only here, in memory. */
type Step =
  | { readonly name: "email"; readonly email: string }
  | { readonly name: "code"; readonly email: string }
  | { readonly name: "password"; readonly email: string; readonly resetToken: string };

/** `/forgot-password`: e-mail, then the e-mailed code, then the new password. */
export function ForgotPasswordPage() {
  const [step, setStep] = useState<Step>({ name: "email", email: "" });
  const toEmailStep = (email: string) => {
    setStep({ name: "email", email });
  };
  switch (step.name) {
    case "email":
      return (
        <EmailStep
          initialEmail={step.email}
          onSent={(email) => {
            setStep({ name: "code", email });
          }}
        />
      );
    case "code":
      return (
        <CodeStep
          email={step.email}
          onVerified={(resetToken) => {
            setStep({ name: "password", email: step.email, resetToken });
          }}
          onOtherEmail={() => {
            toEmailStep(step.email);
          }}
        />
      );
    case "password":
      return (
        <PasswordStep
          email={step.email}
          resetToken={step.resetToken}
          onExpired={() => {
            toEmailStep(step.email);
          }}
        />
      );
  }
}

const emailSchema = z.object({ email: emailField });

function EmailStep({ initialEmail, onSent }: { readonly initialEmail: string; readonly onSent: (email: string) => void }) {
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<z.infer<typeof emailSchema>>({ resolver: zodResolver(emailSchema), defaultValues: { email: initialEmail } });
  const running = useRef(false);

  const send = async ({ email }: z.infer<typeof emailSchema>) => {
    if (running.current) return;
    running.current = true;
    setFormError(null);
    try {
      await requestResetCode(email);
      onSent(email);
    } catch (error) {
      setFormError(messageOr(error, TEXTS.resetRequestFailed));
    } finally {
      running.current = false;
    }
  };

  return (
    <AuthLayout
      title="Quên mật khẩu"
      description="Nhập email của bạn, chúng tôi sẽ gửi mã đặt lại mật khẩu."
      footer={<TextLink to="/login">Quay lại đăng nhập</TextLink>}
    >
      <form noValidate className="grid gap-4" onSubmit={(event) => void form.handleSubmit(send)(event)}>
        <FormAlert message={formError} />
        <Field label="Email" error={form.formState.errors.email?.message}>
          {(field) => (
            <Input
              {...field}
              {...form.register("email")}
              type="text"
              inputMode="email"
              autoComplete="email"
              placeholder="ban@example.com"
            />
          )}
        </Field>
        <Button type="submit" busy={form.formState.isSubmitting} className="w-full">
          Gửi mã đặt lại
        </Button>
      </form>
    </AuthLayout>
  );
}

interface CodeStepProps {
  readonly email: string;
  readonly onVerified: (resetToken: string) => void;
  readonly onOtherEmail: () => void;
}

function CodeStep({ email, onVerified, onOtherEmail }: CodeStepProps) {
  const entry = useCodeEntry({
    check: async (code) => {
      onVerified(await verifyResetCode(email, code));
    },
    failureText: emailCodeFailure,
  });
  return (
    <AuthLayout
      title="Nhập mã đặt lại"
      description={
        <>
          Nếu <strong className="font-semibold text-slate-900 dark:text-slate-100">{email}</strong> tồn tại trong hệ thống,
          mã 6 chữ số đã được gửi tới hộp thư đó.
        </>
      }
      footer={
        <Button variant="link" onClick={onOtherEmail}>
          Dùng email khác
        </Button>
      }
    >
      <CodeForm entry={entry} submitLabel="Xác thực mã" onResend={() => requestResetCode(email)} />
    </AuthLayout>
  );
}

const newPasswordSchema = z
  .object({ newPassword: newPasswordField, confirmPassword: confirmationField })
  .superRefine((values, context) => {
    checkConfirmation(values.newPassword, values.confirmPassword, context);
  });
type NewPasswordValues = z.infer<typeof newPasswordSchema>;

interface PasswordStepProps {
  readonly email: string;
  readonly resetToken: string;
  /** The reset token is no longer valid: start again from the e-mail. */
  readonly onExpired: () => void;
}

function PasswordStep({ email, resetToken, onExpired }: PasswordStepProps) {
  const navigate = useNavigate();
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<NewPasswordValues>({
    resolver: zodResolver(newPasswordSchema),
    defaultValues: { newPassword: "", confirmPassword: "" },
  });
  const running = useRef(false);

  const save = async ({ newPassword }: NewPasswordValues) => {
    if (running.current) return;
    running.current = true;
    setFormError(null);
    try {
      await setNewPassword(email, resetToken, newPassword);
      toast.success(RESET_DONE_TEXT);
      void navigate("/login", { replace: true });
    } catch (error) {
      if (error instanceof ApiError && error.statusCode === 422) {
        toast.error(TEXTS.resetExpired);
        onExpired();
      } else {
        setFormError(messageOr(error, TEXTS.resetFailed));
      }
    } finally {
      running.current = false;
    }
  };

  const { errors } = form.formState;
  return (
    <AuthLayout title="Mật khẩu mới" description="Chọn mật khẩu mới cho tài khoản của bạn.">
      <form noValidate className="grid gap-4" onSubmit={(event) => void form.handleSubmit(save)(event)}>
        <FormAlert message={formError} />
        <Field label="Mật khẩu mới" error={errors.newPassword?.message}>
          {(field) => <PasswordInput {...field} {...form.register("newPassword")} autoComplete="new-password" autoFocus />}
        </Field>
        <Field label="Xác nhận mật khẩu" error={errors.confirmPassword?.message}>
          {(field) => <PasswordInput {...field} {...form.register("confirmPassword")} autoComplete="new-password" />}
        </Field>
        <Button type="submit" busy={form.formState.isSubmitting} className="w-full">
          Đặt lại mật khẩu
        </Button>
      </form>
    </AuthLayout>
  );
}
