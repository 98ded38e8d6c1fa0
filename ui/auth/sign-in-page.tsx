import { zodResolver } from "@hookform/resolvers/zod";
import { useEffect, useId, useRef, useState } from "react";
import { useForm, useWatch } from "react-hook-form";
import { useNavigate } from "react-router";
import { z } from "zod";
import type { RememberedLogin } from "../core/persistence";
import { sendPasswordStep } from "./auth-calls";
import { AuthLayout } from "./auth-layout";
import { useAuthServices } from "./auth-services";
import { Button } from "../core/ui/button";
import { emailField, Field, FormAlert, Input, PasswordInput, TextLink } from "../core/form";
import { EmailSuggestions, matchingLogins } from "./email-suggestions";
import { passwordStepFailure } from "./failure-texts";
import { handOver } from "./hand-over";
import { toast } from "../core/ui/toast";

export const UNVERIFIED_EMAIL_TEXT = "Tài khoản chưa xác thực email. Mã xác thực mới đã được gửi.";
/** The suggestion list stays this long after the e-mail field loses focus. */
export const SUGGESTIONS_CLOSE_DELAY_MS = 120;

const signInSchema = z.object({
  email: emailField,
  password: z.string().min(1, "Vui lòng nhập mật khẩu"),
  rememberPassword: z.boolean(),
});
type SignInValues = z.infer<typeof signInSchema>;

/** `/login`: e-mail and password; a correct pair earns an e-mailed code. */
export function SignInPage() {
  const { rememberedLogins, deviceInfo } = useAuthServices();
  const navigate = useNavigate();
  const [logins, setLogins] = useState<RememberedLogin[]>(() => rememberedLogins.list());
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<SignInValues>({
    resolver: zodResolver(signInSchema),
    defaultValues: { email: logins[0]?.email ?? "", password: "", rememberPassword: false },
  });
  const { register, setValue, getValues, setFocus, control, formState } = form;
  const typedEmail = useWatch({ control, name: "email" });

  const [firstLogin] = useState(() => logins[0]);
  useEffect(() => {
    if (!firstLogin) return;
    let current = true;
    void rememberedLogins.password(firstLogin.email).then((password) => {
      // Typing before the password arrives wins over the remembered values.
      if (!current || password === null || getValues("email") !== firstLogin.email || getValues("password") !== "") return;
      setValue("password", password);
      setValue("rememberPassword", true);
    });
    return () => {
      current = false;
    };
  }, [firstLogin, rememberedLogins, getValues, setValue]);

  // The suggestion list ("Email đã dùng").
  const listId = useId();
  const [listOpen, setListOpen] = useState(false);
  const emailInput = useRef<HTMLInputElement | null>(null);
  const list = useRef<HTMLUListElement | null>(null);
  const pointerOnList = useRef(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => {
    clearTimeout(closeTimer.current);
  }, []);
  const scheduleClose = () => {
    clearTimeout(closeTimer.current);
    closeTimer.current = setTimeout(() => {
      const pressedOnList = pointerOnList.current;
      pointerOnList.current = false;
      const focused = document.activeElement;
      if (pressedOnList || focused === emailInput.current || list.current?.contains(focused)) return;
      setListOpen(false);
    }, SUGGESTIONS_CLOSE_DELAY_MS);
  };
  const suggestions = listOpen ? matchingLogins(logins, typedEmail) : [];

  const pick = async (login: RememberedLogin) => {
    setListOpen(false);
    setValue("email", login.email, { shouldValidate: true, shouldDirty: true });
    const password = await rememberedLogins.password(login.email);
    setValue("password", password ?? "", { shouldDirty: true });
    setValue("rememberPassword", password !== null);
    setFocus("password");
  };

  const forget = async (login: RememberedLogin) => {
    await rememberedLogins.forget(login.email);
    setLogins(rememberedLogins.list());
    emailInput.current?.focus();
  };

  const running = useRef(false);
  const signIn = async ({ email, password, rememberPassword }: SignInValues) => {
    if (running.current) return;
    running.current = true;
    setFormError(null);
    try {
      const nextStep = await sendPasswordStep({ email, password }, await deviceInfo());
      await rememberedLogins.remember(email, password, rememberPassword).catch(() => undefined);
      if (nextStep === "verify-email") {
        toast.info(UNVERIFIED_EMAIL_TEXT);
        void navigate("/verify-email", { state: handOver(email) });
      } else {
        void navigate("/verify-login", { state: handOver(email) });
      }
    } catch (error) {
      const outcome = passwordStepFailure(error);
      if (outcome.kind === "message") setFormError(outcome.text);
      else void navigate("/pending-approval", { state: handOver(email) });
    } finally {
      running.current = false;
    }
  };

  const { onChange: onEmailChange, onBlur: onEmailBlur, ...emailRegistration } = register("email");

  return (
    <AuthLayout
      title="Đăng nhập"
      description="Nhập email và mật khẩu để tiếp tục."
      footer={
        <>
          Chưa có tài khoản? <TextLink to="/register">Đăng ký</TextLink>
        </>
      }
    >
      <form noValidate className="grid gap-4" onSubmit={(event) => void form.handleSubmit(signIn)(event)}>
        <FormAlert message={formError} />
        <Field label="Email" error={formState.errors.email?.message}>
          {(control) => (
            <div className="relative">
              <Input
                {...control}
                {...emailRegistration}
                ref={(element) => {
                  emailRegistration.ref(element);
                  emailInput.current = element;
                }}
                type="text"
                inputMode="email"
                autoComplete="username"
                placeholder="ban@example.com"
                onChange={(event) => {
                  void onEmailChange(event);
                  setListOpen(true);
                }}
                onBlur={(event) => {
                  void onEmailBlur(event);
                  scheduleClose();
                }}
                aria-controls={suggestions.length > 0 ? listId : undefined}
                onFocus={() => {
                  setListOpen(true);
                }}
                onKeyDown={(event) => {
                  if (event.key === "Escape") setListOpen(false);
                  if (event.key === "ArrowDown" && suggestions.length > 0) {
                    event.preventDefault();
                    list.current?.querySelector<HTMLButtonElement>("button[data-pick]")?.focus();
                  }
                }}
              />
              {suggestions.length > 0 && (
                <EmailSuggestions
                  id={listId}
                  listRef={list}
                  logins={suggestions}
                  onPick={(login) => void pick(login)}
                  onForget={(login) => void forget(login)}
                  onDismiss={() => {
                    setListOpen(false);
                    emailInput.current?.focus();
                  }}
                  onPointerDown={() => {
                    pointerOnList.current = true;
                  }}
                  onFocusLeave={scheduleClose}
                />
              )}
            </div>
          )}
        </Field>
        <Field
          label="Mật khẩu"
          error={formState.errors.password?.message}
          aside={
            <TextLink to="/forgot-password" className="text-sm">
              Quên mật khẩu?
            </TextLink>
          }
        >
          {(control) => <PasswordInput {...control} {...register("password")} autoComplete="current-password" />}
        </Field>
        <label className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
          <input type="checkbox" className="size-4 accent-sky-700" {...register("rememberPassword")} />
          Ghi nhớ mật khẩu trên thiết bị này
        </label>
        <Button type="submit" busy={formState.isSubmitting} className="w-full">
          Tiếp tục
        </Button>
        <p className="text-center text-xs text-slate-600 dark:text-slate-400">
          Chúng tôi sẽ gửi mã xác thực 6 chữ số tới email của bạn.
        </p>
      </form>
    </AuthLayout>
  );
}
