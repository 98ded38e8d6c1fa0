import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PdfSource } from "./pdf-source";

const loads: { source: PdfSource; resolve: (pages: number) => void; reject: (error: Error) => void }[] = [];

vi.mock("./pdf-renderer", () => ({
  loadPdf: (source: PdfSource) => {
    let resolve: (pages: number) => void = () => {};
    let reject: (error: Error) => void = () => {};
    const promise = new Promise((done, fail) => {
      resolve = (pages) => {
        done({ numPages: pages });
      };
      reject = fail;
    });
    loads.push({ source, resolve, reject });
    return { promise, destroy: () => Promise.resolve() };
  },
}));

vi.mock("./pdf-page", () => ({
  PdfPage: ({ pageNumber, current }: { pageNumber: number; current: boolean }) => (
    <div data-testid="page" data-current={current}>
      {pageNumber}
    </div>
  ),
}));

const { PdfViewer } = await import("./pdf-viewer");

function renderedPages() {
  return screen.queryAllByTestId("page").map((page) => Number(page.textContent));
}

describe("PdfViewer", () => {
  beforeEach(() => {
    loads.length = 0;
    vi.stubGlobal(
      "ResizeObserver",
      class {
        observe() {}
        disconnect() {}
      },
    );
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("pages with buttons and keys, reporting the load and the last page once", async () => {
    const user = userEvent.setup();
    const onLoad = vi.fn();
    const onLastPage = vi.fn();
    render(<PdfViewer url="https://cdn.example/a.pdf" onLoad={onLoad} onLastPage={onLastPage} />);
    expect(screen.getByText("Đang tải tài liệu…")).toBeDefined();
    await act(async () => {
      loads[0]?.resolve(3);
      await Promise.resolve();
    });
    expect(onLoad).toHaveBeenCalledWith(3);
    expect(screen.getByText("Trang 1 / 3")).toBeDefined();
    expect(renderedPages()).toEqual([1, 2]);
    expect(screen.getByRole("button", { name: "Trang trước" })).toHaveProperty("disabled", true);

    await user.click(screen.getByRole("button", { name: "Trang sau" }));
    expect(renderedPages()).toEqual([1, 2, 3]);
    const area = screen.getByRole("region", { name: "Tài liệu PDF" });
    area.focus();
    await user.keyboard("{PageDown}");
    expect(screen.getByText("Trang 3 / 3")).toBeDefined();
    expect(onLastPage).toHaveBeenCalledTimes(1);
    await user.keyboard("{PageDown}{ArrowRight}");
    expect(screen.getByText("Trang 3 / 3")).toBeDefined();
    await user.keyboard("{ArrowLeft}{PageDown}");
    expect(onLastPage).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "Trang sau" })).toHaveProperty("disabled", true);
    // The paging keys do not scroll the area; other keys keep their default.
    expect(fireEvent.keyDown(area, { key: "PageUp" })).toBe(false);
    expect(fireEvent.keyDown(area, { key: "ArrowDown" })).toBe(true);
  });

  it("calls onLastPage right after loading a one-page document, and again for a new URL", async () => {
    const onLastPage = vi.fn();
    const view = render(<PdfViewer url="https://cdn.example/one.pdf" onLastPage={onLastPage} />);
    await act(async () => {
      loads[0]?.resolve(1);
      await Promise.resolve();
    });
    expect(onLastPage).toHaveBeenCalledTimes(1);
    view.rerender(<PdfViewer url="https://cdn.example/two.pdf" onLastPage={onLastPage} />);
    expect(screen.getByText("Đang tải tài liệu…")).toBeDefined();
    await act(async () => {
      loads[1]?.resolve(1);
      await Promise.resolve();
    });
    expect(onLastPage).toHaveBeenCalledTimes(2);
  });

  it("shows a load failure with a retry that loads again", async () => {
    const user = userEvent.setup();
    render(<PdfViewer url="https://cdn.example/a.pdf" />);
    await act(async () => {
      loads[0]?.reject(new Error("Invalid PDF structure."));
      await Promise.resolve();
    });
    expect(screen.getByRole("alert").textContent).toContain("Không mở được tài liệu PDF");
    expect(screen.getByRole("alert").textContent).toContain("Invalid PDF structure.");
    await user.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(loads).toHaveLength(2);
    await act(async () => {
      loads[1]?.resolve(2);
      await Promise.resolve();
    });
    expect(screen.getByText("Trang 1 / 2")).toBeDefined();
  });
});
