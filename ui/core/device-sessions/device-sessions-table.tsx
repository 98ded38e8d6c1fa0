import { MonitorSmartphone } from "lucide-react";
import { useState, type MouseEvent } from "react";
import { now } from "../clock";
import type { DeviceSession } from "../contract";
import { formatTimeOnDate } from "../format";
import { queryView, type QueryState } from "../query";
import { Badge } from "../ui/badge";
import { Button } from "../ui/button";
import { ConfirmDialog } from "../ui/confirm-dialog";
import { DataTable, type DataTableColumn } from "../ui/data-table";
import { DetailsDialog } from "../ui/details-dialog";
import { deviceSessionState, SESSION_STATE_LABELS } from "./session-state";

export const UNKNOWN_DEVICE = "Không xác định";
export const NO_VALUE = "—";
export const REVOKE_LABEL = "Thu hồi";
export const LOAD_FAILED_TEXT = "Không tải được dữ liệu.";

/** A sign-in time as `HH:mm ngày dd/MM/yyyy`; "—" when missing or unreadable. */
export function sessionTime(value: string | null | undefined): string {
  return formatTimeOnDate(value, NO_VALUE);
}

function deviceName(session: DeviceSession): string {
  return session.deviceName?.trim() ? session.deviceName : UNKNOWN_DEVICE;
}

function StateBadge({ session }: { readonly session: DeviceSession }) {
  const state = deviceSessionState(session, now());
  return <Badge tone={state === "active" ? "success" : "neutral"}>{SESSION_STATE_LABELS[state]}</Badge>;
}

export interface DeviceSessionsTableProps {
  /** The list as a query gives it. */
  readonly query: QueryState & { readonly data: readonly DeviceSession[] | undefined };
  /** Revokes one session; the table asks for confirmation first. A rejection keeps the question open. */
  readonly onRevoke: (session: DeviceSession) => Promise<unknown>;
  /** The session whose revoke is running: its button is disabled with a spinner. */
  readonly revokingId: string | null;
}

/**
 * A user's device sessions: device, place, times and state, with "Thu hồi" on
 * valid ones; a row opens its details. Shown on the account page and on a
 * student's page in the administration.
 */
export function DeviceSessionsTable({ query, onRevoke, revokingId }: DeviceSessionsTableProps) {
  const [opened, setOpened] = useState<DeviceSession | null>(null);
  const [confirming, setConfirming] = useState<DeviceSession | null>(null);

  const revokeButton = (session: DeviceSession, size: "sm" | "md" = "sm") =>
    session.isCurrent ? (
      <Button
        size={size}
        variant="outline"
        busy={revokingId === session.id}
        onClick={(event: MouseEvent) => {
          event.stopPropagation();
          setConfirming(session);
        }}
      >
        {REVOKE_LABEL}
      </Button>
    ) : null;

  const columns: readonly DataTableColumn<DeviceSession>[] = [
    { key: "device", header: "Thiết bị", cell: deviceName, placeholderWidth: "w-40" },
    { key: "location", header: "Vị trí", cell: (s) => s.location?.trim() || NO_VALUE },
    { key: "createdAt", header: "Đăng nhập lúc", cell: (s) => sessionTime(s.createdAt), placeholderWidth: "w-32" },
    { key: "lastActiveAt", header: "Hoạt động gần nhất", cell: (s) => sessionTime(s.lastActiveAt), placeholderWidth: "w-32" },
    { key: "state", header: "Trạng thái", cell: (s) => <StateBadge session={s} /> },
    { key: "actions", header: "Thao tác", cell: (s) => revokeButton(s), placeholderWidth: "w-16" },
  ];

  return (
    <>
      <DataTable
        label="Phiên đăng nhập"
        columns={columns}
        rows={query.data}
        rowKey={(s) => s.id}
        onRowClick={setOpened}
        empty={{
          icon: MonitorSmartphone,
          title: "Chưa có phiên đăng nhập nào",
          description: "Các lần đăng nhập tiếp theo sẽ xuất hiện tại đây.",
        }}
        {...queryView(query, LOAD_FAILED_TEXT)}
      />
      {opened && (
        <DetailsDialog
          open
          onOpenChange={(open) => {
            if (!open) setOpened(null);
          }}
          title={deviceName(opened)}
          description={`Đăng nhập lúc ${sessionTime(opened.createdAt)}`}
          actions={revokeButton(opened, "md")}
          fields={[
            { label: "Thiết bị", value: deviceName(opened) },
            { label: "Vị trí", value: opened.location },
            { label: "Địa chỉ IP", value: opened.ipAddress },
            { label: "Đăng nhập lúc", value: sessionTime(opened.createdAt) },
            { label: "Hoạt động gần nhất", value: sessionTime(opened.lastActiveAt) },
            { label: "Hết hạn", value: sessionTime(opened.expiresAt) },
            { label: "Trạng thái", value: SESSION_STATE_LABELS[deviceSessionState(opened, now())] },
            { label: "Mã phiên", value: opened.id },
          ]}
        />
      )}
      <ConfirmDialog
        open={confirming !== null}
        onOpenChange={(open) => {
          if (!open) setConfirming(null);
        }}
        title="Thu hồi phiên đăng nhập?"
        description="Thiết bị giữ phiên này sẽ phải đăng nhập lại. Nếu đây là thiết bị bạn đang dùng, bạn cũng sẽ bị đăng xuất khi phiên hết hiệu lực."
        confirmLabel={REVOKE_LABEL}
        onConfirm={async () => {
          if (!confirming) return;
          await onRevoke(confirming);
          setOpened(null);
        }}
      />
    </>
  );
}
