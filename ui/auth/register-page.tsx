import { zodResolver } from "@hookform/resolvers/zod";
import { useRef, useState } from "react";
import { useController, useForm, useWatch } from "react-hook-form";
import { useNavigate } from "react-router";
import { z } from "zod";
import { ApiError } from "../core/api";
import { register as sendRegistration, type Registration } from "./auth-calls";
import { AuthLayout } from "./auth-layout";
import { Button } from "../core/ui/button";
import { checkConfirmation, confirmationField, emailField, Field, FormAlert, Input, newPasswordField, PasswordInput, TextLink } from "../core/form";
import { TEXTS, messageOr } from "./failure-texts";
import { handOver } from "./hand-over";
import { OccupationFields } from "./occupation-fields";

const registrationSchema = z
  .object({
    fullName: z.string().trim().min(1, "Vui lòng nhập họ và tên").max(255, "Họ và tên quá dài"),
    email: emailField,
    password: newPasswordField,
    confirmPassword: confirmationField,
    dateOfBirth: z.string(),
    occupation: z.enum(["", "student", "employee"]),
    institution: z.string(),
  })
  .superRefine((values, context) => {
    checkConfirmation(values.password, values.confirmPassword, context);
  });
export type RegistrationValues = z.infer<typeof registrationSchema>;

/** What is sent: no confirmation, and no member for what was left empty (no institution without occupation). */
export function registrationBody(values: RegistrationValues): Registration {
  const institution = values.institution.trim();
  return {
    fullName: values.fullName,
    email: values.email,
    password: values.password,
    ...(values.dateOfBirth !== "" && { dob: values.dateOfBirth }),
    ...(values.occupation !== "" && { occupation: values.occupation }),
    ...(values.occupation !== "" && institution !== "" && { institution }),
  };
}

const EMPTY: RegistrationValues = {
  fullName: "",
  email: "",
  password: "",
  confirmPassword: "",
  dateOfBirth: "",
  occupation: "",
  institution: "",
};

/** `/register`: a new account, which then proves its e-mail. */
export function RegisterPage() {
  const navigate = useNavigate();
  const [formError, setFormError] = useState<string | null>(null);
  const form = useForm<RegistrationValues>({ resolver: zodResolver(registrationSchema), defaultValues: EMPTY });
  const { register, control, formState, setError, setValue } = form;
  const occupation = useWatch({ control, name: "occupation" });
  const { field: institution } = useController({ control, name: "institution" });
  const running = useRef(false);

  const submit = async (values: RegistrationValues) => {
    if (running.current) return;
    running.current = true;
    setFormError(null);
    try {
      await sendRegistration(registrationBody(values));
      void navigate("/verify-email", { state: handOver(values.email) });
    } catch (error) {
      if (error instanceof ApiError && error.statusCode === 409) {
        setError("email", { message: TEXTS.emailTaken }, { shouldFocus: true });
      } else {
        setFormError(messageOr(error, TEXTS.registerFailed));
      }
    } finally {
      running.current = false;
    }
  };

  const { errors } = formState;
  return (
    <AuthLayout
      title="Tạo tài khoản"
      description="Điền thông tin bên dưới để bắt đầu."
      footer={
        <>
          Đã có tài khoản? <TextLink to="/login">Đăng nhập</TextLink>
        </>
      }
    >
      <form noValidate className="grid gap-4" onSubmit={(event) => void form.handleSubmit(submit)(event)}>
        <FormAlert message={formError} />
        <Field label="Họ và tên" error={errors.fullName?.message}>
          {(field) => <Input {...field} {...register("fullName")} autoComplete="name" />}
        </Field>
        <Field label="Email" error={errors.email?.message}>
          {(field) => (
            <Input {...field} {...register("email")} type="text" inputMode="email" autoComplete="email" placeholder="ban@example.com" />
          )}
        </Field>
        <Field label="Mật khẩu" error={errors.password?.message}>
          {(field) => <PasswordInput {...field} {...register("password")} autoComplete="new-password" />}
        </Field>
        <Field label="Xác nhận mật khẩu" error={errors.confirmPassword?.message}>
          {(field) => <PasswordInput {...field} {...register("confirmPassword")} autoComplete="new-password" />}
        </Field>
        <OccupationFields
          dateField={
            <Field label="Ngày sinh" error={errors.dateOfBirth?.message}>
              {(field) => <Input {...field} {...register("dateOfBirth")} type="date" autoComplete="bday" />}
            </Field>
          }
          occupation={occupation}
          occupationInput={register("occupation", {
            // A school is no workplace: a new occupation starts without an institution.
            onChange: () => {
              setValue("institution", "");
            },
          })}
          occupationError={errors.occupation?.message}
          institution={institution}
          institutionError={errors.institution?.message}
        />
        <Button type="submit" busy={formState.isSubmitting} className="w-full">
          Đăng ký
        </Button>
      </form>
    </AuthLayout>
  );
}
