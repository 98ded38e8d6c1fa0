import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PageErrorBoundary } from "./page-error-boundary";

let failing = true;
function Page({ message = "Mất kết nối" }: { readonly message?: string }) {
  if (failing) throw new Error(message);
  return <p>Nội dung trang</p>;
}

describe("PageErrorBoundary", () => {
  beforeEach(() => {
    failing = true;
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it("shows the failure with a retry that renders the page again, and logs it", async () => {
    render(
      <PageErrorBoundary resetKey="/a">
        <Page />
      </PageErrorBoundary>,
    );
    expect(screen.getByRole("alert").textContent).toContain("Mất kết nối");
    expect(console.error).toHaveBeenCalledWith("A page failed while rendering", expect.any(Error), expect.anything());
    failing = false;
    await userEvent.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(screen.getByText("Nội dung trang")).toBeTruthy();
  });

  it("uses its own sentence for a failure without a message and forgets it when the path changes", () => {
    const view = render(
      <PageErrorBoundary resetKey="/a">
        <Page message="" />
      </PageErrorBoundary>,
    );
    expect(screen.getByRole("alert").textContent).toContain("Không tải được nội dung trang này.");
    failing = false;
    view.rerender(
      <PageErrorBoundary resetKey="/b">
        <Page />
      </PageErrorBoundary>,
    );
    expect(screen.getByText("Nội dung trang")).toBeTruthy();
  });
});
