import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, Link, RouterProvider, useLocation } from "react-router";
import { describe, expect, it } from "vitest";
import { useUnsavedChangesGuard } from "./use-unsaved-changes-guard";

function Form({ dirty }: { readonly dirty: boolean }) {
  const guard = useUnsavedChangesGuard(dirty);
  const { pathname, search } = useLocation();
  return (
    <>
      <p>{`Biểu mẫu ${pathname}${search}`}</p>
      <Link to="/admin/courses">Rời đi</Link>
      <Link to="/admin/courses/7?tab=content">Đổi thẻ</Link>
      {guard}
    </>
  );
}

function open(dirty: boolean) {
  const router = createMemoryRouter(
    [
      { path: "/admin/courses/7", element: <Form dirty={dirty} /> },
      { path: "/admin/courses", element: <p>Danh sách</p> },
    ],
    { initialEntries: ["/admin/courses/7"] },
  );
  render(<RouterProvider router={router} />);
}

describe("useUnsavedChangesGuard", () => {
  it("asks before leaving for another path and leaves on 'Rời khỏi'", async () => {
    const user = userEvent.setup();
    open(true);
    await user.click(screen.getByText("Rời đi"));
    expect(screen.getByRole("alertdialog", { name: "Rời khỏi trang?" }).textContent).toContain(
      "Bạn có thay đổi chưa được lưu. Rời khỏi trang sẽ mất các thay đổi này.",
    );
    await user.click(screen.getByRole("button", { name: "Rời khỏi" }));
    expect(await screen.findByText("Danh sách")).toBeTruthy();
  });

  it("stays on the form when the question is cancelled", async () => {
    const user = userEvent.setup();
    open(true);
    await user.click(screen.getByText("Rời đi"));
    await user.click(screen.getByRole("button", { name: "Huỷ" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.getByText("Biểu mẫu /admin/courses/7")).toBeTruthy();
  });

  it("lets the form move within its own path", async () => {
    const user = userEvent.setup();
    open(true);
    await user.click(screen.getByText("Đổi thẻ"));
    expect(screen.getByText("Biểu mẫu /admin/courses/7?tab=content")).toBeTruthy();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("does not ask without unsaved edits", async () => {
    const user = userEvent.setup();
    open(false);
    await user.click(screen.getByText("Rời đi"));
    expect(await screen.findByText("Danh sách")).toBeTruthy();
  });
});
