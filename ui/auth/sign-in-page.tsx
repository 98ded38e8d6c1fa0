import { useCallback, useEffect, useId, useRef, useState, type SyntheticEvent } from "react";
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
type SignInErrors = Partial<Record<"email" | "password", string>>;

/** The first broken rule of each field. */
function signInErrors(values: SignInValues): SignInErrors {
  const result = signInSchema.safeParse(values);
  const errors: SignInErrors = {};
  if (result.success) return errors;
  for (const { path, message } of result.error.issues) {
    const field = path[0];
    if ((field === "email" || field === "password") && errors[field] === undefined) errors[field] = message;
  }
  return errors;
}

/*
 * The first screen keeps its form in plain state rather than react-hook-form: three fields
 * do not need it, and leaving it out keeps the sign-in screen within its download budget.
 * The rules are the same zod rules as every other form's; messages show after the first
 * submission and follow every change from then on.
 */
function useSignInForm(initialEmail: string) {
  const [values, setValues] = useState<SignInValues>({ email: initialEmail, password: "", rememberPassword: false });
  // Every change goes through `setValue`, so this always holds the values of the last change.
  const latest = useRef(values);
  const [checked, setChecked] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const setValue = useCallback(<K extends keyof SignInValues>(name: K, value: SignInValues[K]) => {
    latest.current = { ...latest.current, [name]: value };
    setValues(latest.current);
  }, []);
  const getValues = useCallback(() => latest.current, []);
  const errors = checked ? signInErrors(values) : {};
  const handleSubmit =
    (send: (values: SignInValues) => Promise<void>, focusFirstError: (field: keyof SignInErrors) => void) =>
    async (event: SyntheticEvent) => {
      event.preventDefault();
      setChecked(true);
      const found = signInErrors(latest.current);
      const first = (["email", "password"] as const).find((field) => found[field] !== undefined);
      if (first) {
        focusFirstError(first);
        return;
      }
      setSubmitting(true);
      try {
        await send(latest.current);
      } finally {
        setSubmitting(false);
      }
    };
  return { values, setValue, getValues, errors, submitting, handleSubmit };
}

/** `/login`: e-mail and password; a correct pair earns an e-mailed code. */
export function SignInPage() {
  const { rememberedLogins, deviceInfo } = useAuthServices();
  const navigate = useNavigate();
  const [logins, setLogins] = useState<RememberedLogin[]>(() => rememberedLogins.list());
  const [formError, setFormError] = useState<string | null>(null);
  const { values, setValue, getValues, errors, submitting, handleSubmit } = useSignInForm(logins[0]?.email ?? "");
  const typedEmail = values.email;
  const passwordInput = useRef<HTMLInputElement | null>(null);

  const [firstLogin] = useState(() => logins[0]);
  useEffect(() => {
    if (!firstLogin) return;
    let current = true;
    void rememberedLogins.password(firstLogin.email).then((password) => {
      // Typing before the password arrives wins over the remembered values.
      const typed = getValues();
      if (!current || password === null || typed.email !== firstLogin.email || typed.password !== "") return;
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
    setValue("email", login.email);
    const password = await rememberedLogins.password(login.email);
    setValue("password", password ?? "");
    setValue("rememberPassword", password !== null);
    passwordInput.current?.focus();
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
      <form
        noValidate
        className="grid gap-4"
        onSubmit={(event) =>
          void handleSubmit(signIn, (field) => {
            (field === "email" ? emailInput : passwordInput).current?.focus();
          })(event)
        }
      >
        <FormAlert message={formError} />
        <Field label="Email" error={errors.email}>
          {(control) => (
            <div className="relative">
              <Input
                {...control}
                ref={emailInput}
                name="email"
                value={values.email}
                type="text"
                inputMode="email"
                autoComplete="username"
                placeholder="ban@example.com"
                onChange={(event) => {
                  setValue("email", event.target.value);
                  setListOpen(true);
                }}
                onBlur={scheduleClose}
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
          error={errors.password}
          aside={
            <TextLink to="/forgot-password" className="text-sm">
              Quên mật khẩu?
            </TextLink>
          }
        >
          {(control) => (
            <PasswordInput
              {...control}
              ref={passwordInput}
              name="password"
              value={values.password}
              onChange={(event) => {
                setValue("password", event.target.value);
              }}
              autoComplete="current-password"
            />
          )}
        </Field>
        <label className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
          <input
            type="checkbox"
            name="rememberPassword"
            className="size-4 accent-sky-700"
            checked={values.rememberPassword}
            onChange={(event) => {
              setValue("rememberPassword", event.target.checked);
            }}
          />
          Ghi nhớ mật khẩu trên thiết bị này
        </label>
        <Button type="submit" busy={submitting} className="w-full">
          Tiếp tục
        </Button>
        <p className="text-center text-xs text-slate-600 dark:text-slate-400">
          Chúng tôi sẽ gửi mã xác thực 6 chữ số tới email của bạn.
        </p>
      </form>
    </AuthLayout>
  );
}
