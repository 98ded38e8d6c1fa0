import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { DataTable, type DataTableProps } from "./data-table";
import { DetailsDialog } from "./details-dialog";
import { Pager } from "./pager";

interface Course {
  readonly id: number;
  readonly name: string;
}

const columns = [{ key: "name", header: "Tên", cell: (row: Course) => row.name }];

function renderTable(props: Partial<DataTableProps<Course>>) {
  return render(
    <DataTable<Course>
      label="Khoá học"
      columns={columns}
      rows={[]}
      rowKey={(row) => row.id}
      empty={{ title: "Chưa có khoá học nào" }}
      {...props}
    />,
  );
}

describe("DataTable", () => {
  it("shows six placeholder rows while loading", () => {
    renderTable({ loading: true, rows: undefined });
    const table = screen.getByRole("table", { name: "Khoá học" });
    expect(within(table).getAllByRole("row")).toHaveLength(1 + 6);
  });

  it("shows the error block with a retry, and the empty state without rows", () => {
    const retry = vi.fn();
    const view = renderTable({ error: "Không tải được khoá học.", onRetry: retry });
    fireEvent.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(retry).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("alert").textContent).toContain("Không tải được khoá học.");
    view.unmount();
    renderTable({ rows: [] });
    expect(screen.getByText("Chưa có khoá học nào")).toBeTruthy();
  });

  it.each([["Enter"], [" "]])("opens a clickable row with a click and with %j", (key) => {
    const open = vi.fn();
    renderTable({ rows: [{ id: 7, name: "Thiết kế số" }], onRowClick: open });
    const row = screen.getByText("Thiết kế số").closest("tr") as HTMLElement;
    fireEvent.click(row);
    fireEvent.keyDown(row, { key });
    fireEvent.keyDown(row, { key: "a" });
    expect(open.mock.calls).toEqual([[{ id: 7, name: "Thiết kế số" }], [{ id: 7, name: "Thiết kế số" }]]);
  });
});

describe("Pager", () => {
  const buttons = () => ({
    previous: screen.getByRole<HTMLButtonElement>("button", { name: "Trước" }),
    next: screen.getByRole<HTMLButtonElement>("button", { name: "Sau" }),
  });

  it.each([
    [1, 3, true, false],
    [2, 3, false, false],
    [3, 3, false, true],
    [1, 1, true, true],
  ])("on page %i of %i disables previous: %s, next: %s", (page, pageCount, previousOff, nextOff) => {
    render(<Pager page={page} pageCount={pageCount} total={45} itemLabel="học viên" onPageChange={() => undefined} />);
    expect(screen.getByText(`Trang ${page} / ${pageCount} · 45 học viên`)).toBeTruthy();
    expect([buttons().previous.disabled, buttons().next.disabled]).toEqual([previousOff, nextOff]);
  });

  it("is hidden when there is nothing to page", () => {
    const view = render(<Pager page={1} pageCount={1} total={0} itemLabel="học viên" onPageChange={() => undefined} />);
    expect(view.container.innerHTML).toBe("");
  });
});

describe("DetailsDialog", () => {
  it("shows an empty value as a dash", () => {
    render(
      <DetailsDialog
        open
        onOpenChange={() => undefined}
        title="Nguyễn Thị An"
        fields={[
          { label: "Email", value: "hv.an@veltrane.test" },
          { label: "Số điện thoại", value: "  " },
          { label: "Ghi chú", value: null },
        ]}
      />,
    );
    const values = screen.getAllByRole("definition").map((cell) => cell.textContent);
    expect(values).toEqual(["hv.an@veltrane.test", "—", "—"]);
  });
});
