import { Navigate, useNavigate } from "react-router";
import { useSession } from "../core/session";
import { requestSignInCode, sendSignInCode } from "./auth-calls";
import { AuthLayout } from "./auth-layout";
import { useAuthServices } from "./auth-services";
import { CodeForm } from "./code-form";
import { TextLink } from "../core/form";
import { signInCodeFailure } from "./failure-texts";
import { handOver, useHandedOverEmail } from "./hand-over";
import { useCodeEntry } from "./use-code-entry";

/** `/verify-login`: the sign-in code, for the e-mail handed over by the sign-in page. */
export function VerifyLoginPage() {
  const email = useHandedOverEmail();
  if (email === null) return <Navigate to="/login" replace />;
  return <SignInCodeForm email={email} />;
}

function SignInCodeForm({ email }: { readonly email: string }) {
  const { signIn } = useSession();
  const { deviceInfo } = useAuthServices();
  const navigate = useNavigate();
  const entry = useCodeEntry({
    check: async (code) => {
      const session = await sendSignInCode(email, code, await deviceInfo());
      signIn(session);
      void navigate("/", { replace: true });
    },
    failureText: (error) => {
      const outcome = signInCodeFailure(error);
      if (outcome.kind === "message") return outcome.text;
      void navigate("/pending-approval", { replace: true, state: handOver(email) });
      return null;
    },
  });

  return (
    <AuthLayout
      title="Nhập mã xác thực"
      description={
        <>
          Chúng tôi đã gửi mã 6 chữ số tới <strong className="font-semibold text-slate-900 dark:text-slate-100">{email}</strong>.
        </>
      }
      footer={<TextLink to="/login">Dùng email khác</TextLink>}
    >
      <CodeForm entry={entry} submitLabel="Xác thực" onResend={() => requestSignInCode(email)} />
    </AuthLayout>
  );
}
