import { Navigate, useNavigate } from "react-router";
import { requestVerificationCode, verifyEmail } from "./auth-calls";
import { AuthLayout } from "./auth-layout";
import { CodeForm } from "./code-form";
import { TextLink } from "../core/form";
import { emailCodeFailure } from "./failure-texts";
import { handOver, useHandedOverEmail } from "./hand-over";
import { useCodeEntry } from "./use-code-entry";
import { toast } from "../core/ui/toast";

export const APPROVED_AT_ONCE_TEXT = "Email đã xác thực. Tài khoản của bạn được duyệt tự động.";

/** `/verify-email`: the code that proves the e-mail handed over by registration or sign-in. */
export function VerifyEmailPage() {
  const email = useHandedOverEmail();
  if (email === null) return <Navigate to="/register" replace />;
  return <EmailCodeForm email={email} />;
}

function EmailCodeForm({ email }: { readonly email: string }) {
  const navigate = useNavigate();
  const entry = useCodeEntry({
    check: async (code) => {
      const status = await verifyEmail(email, code);
      if (status === "approved" || status === "active") {
        toast.success(APPROVED_AT_ONCE_TEXT);
        void navigate("/login", { replace: true });
      } else {
        void navigate("/pending-approval", { replace: true, state: handOver(email) });
      }
    },
    failureText: emailCodeFailure,
  });

  return (
    <AuthLayout
      title="Xác thực email"
      description={
        <>
          Nhập mã 6 chữ số chúng tôi đã gửi tới{" "}
          <strong className="font-semibold text-slate-900 dark:text-slate-100">{email}</strong>.
        </>
      }
      footer={<TextLink to="/login">Quay lại đăng nhập</TextLink>}
    >
      <CodeForm
        entry={entry}
        submitLabel="Xác thực email"
        onResend={() => requestVerificationCode(email)}
        hint="Không nhận được mã? Kiểm tra thư mục spam trước khi gửi lại."
      />
    </AuthLayout>
  );
}
