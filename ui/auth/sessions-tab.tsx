import { useQuery } from "@tanstack/react-query";
import { Info } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { DeviceSessionsTable } from "../core/device-sessions";
import { useServerMutation } from "../core/query";
import { useSession } from "../core/session";
import { Button } from "../core/ui/button";
import { ConfirmDialog } from "../core/ui/confirm-dialog";
import { toast } from "../core/ui/toast";
import { AccountCard } from "./account-card";
import { deviceSessionsQuery, revokeAllDeviceSessions, revokeDeviceSession } from "./account-calls";
import { accountKeys } from "./keys";
import { SIGNED_OUT_TOAST_MS } from "./password-tab";

export const SIGN_OUT_EVERYWHERE = "Đăng xuất mọi thiết bị";

export function activeSummary(count: number): string {
  return count === 0 ? "Không có phiên nào đang hoạt động." : `${count} phiên đang hoạt động.`;
}

/** The account's device sessions: revoke one, or sign out everywhere. */
export function SessionsTab() {
  const { signOut } = useSession();
  const navigate = useNavigate();
  const sessions = useQuery(deviceSessionsQuery());
  const [confirmAll, setConfirmAll] = useState(false);

  const revoke = useServerMutation({
    mutationFn: (id: string) => revokeDeviceSession(id),
    invalidates: [accountKeys.sessions()],
    failure: "Không thu hồi được phiên đăng nhập.",
    success: "Đã thu hồi phiên đăng nhập.",
  });
  const revokeAll = useServerMutation({
    mutationFn: revokeAllDeviceSessions,
    failure: "Không đăng xuất được.",
    onSuccess: () => {
      void signOut();
      toast.success("Đã đăng xuất khỏi tất cả thiết bị. Vui lòng đăng nhập lại.", { duration: SIGNED_OUT_TOAST_MS });
      void navigate("/login", { replace: true });
    },
  });

  const active = (sessions.data ?? []).filter((s) => s.isCurrent).length;
  return (
    <AccountCard title="Phiên đăng nhập" description="Các thiết bị đang giữ quyền truy cập vào tài khoản của bạn.">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-sm font-medium text-slate-800 dark:text-slate-100">{activeSummary(active)}</p>
        <div className="flex gap-2">
          <Button variant="outline" busy={sessions.isFetching} onClick={() => void sessions.refetch()}>
            Làm mới
          </Button>
          <Button
            variant="destructive"
            disabled={active === 0}
            onClick={() => {
              setConfirmAll(true);
            }}
          >
            {SIGN_OUT_EVERYWHERE}
          </Button>
        </div>
      </div>
      <div
        role="note"
        className="flex gap-3 rounded-md border border-sky-200 bg-sky-50 p-3 text-sm text-sky-950 dark:border-sky-900 dark:bg-sky-950 dark:text-sky-100"
      >
        <Info aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
        <div>
          <p className="font-medium">Không xác định được thiết bị hiện tại</p>
          <p>Hệ thống không đánh dấu phiên bạn đang dùng. Nếu nghi ngờ có truy cập lạ, hãy chọn “Đăng xuất mọi thiết bị”.</p>
        </div>
      </div>
      <DeviceSessionsTable
        query={sessions}
        onRevoke={(session) => revoke.mutateAsync(session.id)}
        revokingId={revoke.isPending ? revoke.variables : null}
      />
      <ConfirmDialog
        open={confirmAll}
        onOpenChange={setConfirmAll}
        title="Đăng xuất khỏi mọi thiết bị?"
        description="Toàn bộ phiên đăng nhập, kể cả phiên hiện tại, sẽ bị thu hồi. Bạn sẽ được đưa về màn hình đăng nhập."
        confirmLabel={SIGN_OUT_EVERYWHERE}
        onConfirm={async () => {
          // A failure has its toast; the question closes either way.
          await revokeAll.mutateAsync().catch(() => {
            setConfirmAll(false);
          });
        }}
      />
    </AccountCard>
  );
}
