import { Moon, Sun } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTheme } from "../theme/theme-provider";
import { Avatar } from "../ui/avatar";
import { Badge } from "../ui/badge";
import { Button } from "../ui/button";
import { ConfirmDialog } from "../ui/confirm-dialog";
import { DataTable } from "../ui/data-table";
import { DetailsDialog } from "../ui/details-dialog";
import { EmptyState } from "../ui/empty-state";
import { ErrorBlock } from "../ui/error-block";
import { LoadingSkeleton } from "../ui/loading-skeleton";
import { PageFrame } from "../ui/page-frame";
import { Pager } from "../ui/pager";
import { RefreshButton } from "../ui/refresh-button";
import { toast } from "../ui/toast";
import { COLOUR_TOKENS, RADII, TYPE_SCALE } from "../ui/tokens";

function Section({ title, children }: { readonly title: string; readonly children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">{title}</h2>
      {children}
    </section>
  );
}

interface SampleRow {
  readonly id: number;
  readonly name: string;
  readonly role: string;
}

const SAMPLE_ROWS: readonly SampleRow[] = [
  { id: 1, name: "Nguyễn Thị An", role: "Học viên" },
  { id: 2, name: "Lê Minh Khoa", role: "Giảng viên" },
  { id: 3, name: "Trần Thị Mai", role: "Quản trị viên" },
];

const SAMPLE_COLUMNS = [
  { key: "name", header: "Họ tên", cell: (row: SampleRow) => row.name, placeholderWidth: "w-40" },
  { key: "role", header: "Vai trò", cell: (row: SampleRow) => <Badge>{row.role}</Badge>, placeholderWidth: "w-20" },
];

function Swatch({ className, label }: { readonly className: string; readonly label: string }) {
  return (
    <span className="flex items-center gap-2">
      <span aria-hidden="true" className={`size-6 rounded border border-slate-300 dark:border-slate-600 ${className}`} />
      <span className="font-mono text-xs">{label}</span>
    </span>
  );
}

function Tokens() {
  return (
    <div className="overflow-x-auto rounded-lg border border-slate-200 dark:border-slate-800">
      <table className="w-full text-left text-sm">
        <thead className="bg-slate-50 text-xs text-slate-600 uppercase dark:bg-slate-900 dark:text-slate-300">
          <tr>
            <th scope="col" className="px-3 py-2">Vai trò</th>
            <th scope="col" className="px-3 py-2">Dùng cho</th>
            <th scope="col" className="px-3 py-2">Sáng</th>
            <th scope="col" className="px-3 py-2">Tối</th>
          </tr>
        </thead>
        <tbody>
          {COLOUR_TOKENS.map((token) => (
            <tr key={token.name} className="border-t border-slate-200 dark:border-slate-800">
              <td className="px-3 py-2 font-mono text-xs">{token.name}</td>
              <td className="px-3 py-2">{token.use}</td>
              <td className="px-3 py-2">
                <Swatch className={token.light} label={token.light.replace("bg-", "")} />
              </td>
              <td className="px-3 py-2">
                <Swatch className={token.dark} label={token.dark.replace("bg-", "")} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Dialogs() {
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [detailsOpen, setDetailsOpen] = useState(false);
  return (
    <div className="flex flex-wrap gap-2">
      <Button
        variant="outline"
        onClick={() => {
          setConfirmOpen(true);
        }}
      >
        Hộp xác nhận có lý do
      </Button>
      <Button
        variant="outline"
        onClick={() => {
          setDetailsOpen(true);
        }}
      >
        Hộp chi tiết
      </Button>
      <ConfirmDialog
        open={confirmOpen}
        onOpenChange={setConfirmOpen}
        title="Từ chối yêu cầu?"
        description="Học viên sẽ nhận được lý do bạn nhập."
        confirmLabel="Từ chối"
        requireReason
        onConfirm={() => new Promise((done) => setTimeout(done, 800))}
      />
      <DetailsDialog
        open={detailsOpen}
        onOpenChange={setDetailsOpen}
        title="Nguyễn Thị An"
        badge={<Badge tone="success">Đang hoạt động</Badge>}
        fields={[
          { label: "Email", value: "hv.an@veltrane.test" },
          { label: "Số điện thoại", value: "0912 000 001" },
          { label: "Ghi chú", value: "" },
        ]}
      />
    </div>
  );
}

function Components() {
  const [page, setPage] = useState(1);
  return (
    <div className="flex flex-col gap-6">
      <div className="flex flex-wrap items-center gap-2">
        <Button>Chính</Button>
        <Button variant="destructive">Xoá</Button>
        <Button variant="outline">Viền</Button>
        <Button variant="ghost">Trong suốt</Button>
        <Button variant="link">Liên kết</Button>
        <Button disabled>Đã tắt</Button>
        <RefreshButton onRefresh={() => new Promise((done) => setTimeout(done, 200))} />
        <Avatar name="Nguyễn Văn Quản" />
      </div>
      <div className="flex flex-wrap gap-2">
        <Badge>Trung tính</Badge>
        <Badge tone="info">Thông tin</Badge>
        <Badge tone="success">Thành công</Badge>
        <Badge tone="warning">Cảnh báo</Badge>
        <Badge tone="danger">Nguy hiểm</Badge>
      </div>
      <div className="flex flex-wrap gap-2">
        <Button variant="outline" size="sm" onClick={() => toast.success("Đã lưu thay đổi.")}>
          Thông báo thành công
        </Button>
        <Button variant="outline" size="sm" onClick={() => toast.info("Có nội dung mới.")}>
          Thông tin
        </Button>
        <Button variant="outline" size="sm" onClick={() => toast.warning("Sắp hết thời gian.")}>
          Cảnh báo
        </Button>
        <Button variant="outline" size="sm" onClick={() => toast.error("Không lưu được.")}>
          Lỗi
        </Button>
        <Button variant="outline" size="sm" onClick={() => toast.loading("Đang tải lên…", { duration: 2000 })}>
          Đang xử lý
        </Button>
      </div>
      <Dialogs />
      <DataTable label="Bảng mẫu" columns={SAMPLE_COLUMNS} rows={SAMPLE_ROWS} rowKey={(row) => row.id} empty={{ title: "Chưa có ai" }} />
      <Pager page={page} pageCount={3} total={45} itemLabel="học viên" onPageChange={setPage} />
      <div className="grid gap-4 md:grid-cols-2">
        <ErrorBlock message="Không tải được dữ liệu." onRetry={() => undefined} />
        <EmptyState title="Chưa có khoá học nào" description="Khoá học bạn tạo sẽ xuất hiện tại đây." />
      </div>
      <LoadingSkeleton rows={2} />
    </div>
  );
}

/** The internal reference of colours, type, radii and the shared page elements. */
export function DesignSystemPage() {
  const { resolved, setTheme } = useTheme();
  return (
    <PageFrame
      width="wide"
      title="Hệ thống thiết kế"
      description="Màu, cỡ chữ, bo góc và các thành phần dùng chung của giao diện."
      badges={<Badge>{resolved === "dark" ? "Tối" : "Sáng"}</Badge>}
      actions={
        <>
          <Button variant={resolved === "light" ? "primary" : "outline"} size="sm" onClick={() => { setTheme("light"); }}>
            <Sun aria-hidden="true" />
            Sáng
          </Button>
          <Button variant={resolved === "dark" ? "primary" : "outline"} size="sm" onClick={() => { setTheme("dark"); }}>
            <Moon aria-hidden="true" />
            Tối
          </Button>
        </>
      }
    >
      <Section title="Màu">
        <Tokens />
      </Section>
      <Section title="Cỡ chữ">
        <ul className="flex flex-col gap-2">
          {TYPE_SCALE.map((step) => (
            <li key={step.name} className="flex items-baseline gap-4">
              <span className="w-40 shrink-0 font-mono text-xs text-slate-600 dark:text-slate-300">{step.name}</span>
              <span className={step.className}>Học mọi lúc, mọi nơi</span>
            </li>
          ))}
        </ul>
      </Section>
      <Section title="Bo góc">
        <ul className="flex flex-wrap gap-4">
          {RADII.map((radius) => (
            <li key={radius.name} className="flex flex-col items-center gap-2">
              <span aria-hidden="true" className={`size-16 border-2 border-sky-700 bg-sky-100 dark:bg-sky-950 ${radius.className}`} />
              <span className="font-mono text-xs">{radius.name}</span>
            </li>
          ))}
        </ul>
      </Section>
      <Section title="Thành phần">
        <Components />
      </Section>
    </PageFrame>
  );
}
