import { Clock } from "lucide-react";
import { useRef, useState } from "react";
import { Link, useNavigate } from "react-router";
import { useSession } from "../core/session";
import { AuthLayout } from "./auth-layout";
import { Button } from "../core/ui/button";
import { TextLink } from "../core/form";
import { useHandedOverEmail } from "./hand-over";
import { toast } from "../core/ui/toast";

export const APPROVED_TEXT = "Tài khoản đã được duyệt.";
export const STILL_WAITING_TEXT = "Tài khoản vẫn đang chờ duyệt.";

/** `/pending-approval`: open to everyone; with a session it can check whether the approval has come. */
export function PendingApprovalPage() {
  const email = useHandedOverEmail();
  const { session, refreshProfile } = useSession();
  const navigate = useNavigate();
  const [checking, setChecking] = useState(false);
  const running = useRef(false);

  const checkAgain = async () => {
    if (running.current) return;
    running.current = true;
    setChecking(true);
    try {
      const profile = await refreshProfile();
      if (profile?.status === "approved" || profile?.status === "active") {
        toast.success(APPROVED_TEXT);
        void navigate("/", { replace: true });
      } else {
        toast.info(STILL_WAITING_TEXT);
      }
    } finally {
      running.current = false;
      setChecking(false);
    }
  };

  return (
    <AuthLayout
      title="Đang chờ duyệt"
      description="Tài khoản của bạn đã được tạo và đang chờ quản trị viên phê duyệt."
      footer={<TextLink to="/login">Quay lại đăng nhập</TextLink>}
    >
      <div className="grid gap-5">
        <section
          aria-labelledby="pending-approval-notice"
          className="flex gap-3 rounded-md border border-amber-300 bg-amber-50 p-4 text-sm text-amber-950 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-100"
        >
          <Clock aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
          <div className="grid gap-1">
            <h2 id="pending-approval-notice" className="font-semibold">
              Chưa thể đăng nhập
            </h2>
            <p>
              Bạn sẽ nhận được email khi tài khoản{email !== null && <> <strong className="font-semibold">{email}</strong></>} được duyệt.
              Thời gian xử lý thường trong vòng một ngày làm việc.
            </p>
          </div>
        </section>
        {session ? (
          <Button
            variant="outline"
            busy={checking}
            onClick={() => {
              void checkAgain();
            }}
          >
            Kiểm tra lại
          </Button>
        ) : (
          <Button asChild variant="outline">
            <Link to="/login">Thử đăng nhập lại</Link>
          </Button>
        )}
      </div>
    </AuthLayout>
  );
}
