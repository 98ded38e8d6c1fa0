import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { Link, useLocation } from "react-router";
import { describe, expect, it } from "vitest";
import { testRouter } from "../testing/test-router";
import { useUnsavedChangesGuard, WINDOW_CLOSING_EVENT } from "./use-unsaved-changes-guard";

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

function open(dirty: boolean, initialEntries = ["/admin/courses/7"]) {
  const router = testRouter(
    [
      { path: "/admin/courses/7", element: <Form dirty={dirty} /> },
      { path: "/admin/courses", element: <p>Danh sách</p> },
    ],
    initialEntries,
  );
  render(router.element);
  return router.history;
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

  it("asks before the browser's back button leaves, and stays on the form until the answer", async () => {
    const user = userEvent.setup();
    const history = open(true, ["/admin/courses", "/admin/courses/7"]);
    act(() => {
      history.go(-1);
    });
    expect(await screen.findByRole("alertdialog", { name: "Rời khỏi trang?" })).toBeTruthy();
    expect(history.location.pathname).toBe("/admin/courses/7");
    expect(screen.getByText("Biểu mẫu /admin/courses/7")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Huỷ" }));
    expect(history.location.pathname).toBe("/admin/courses/7");

    act(() => {
      history.go(-1);
    });
    await user.click(await screen.findByRole("button", { name: "Rời khỏi" }));
    expect(await screen.findByText("Danh sách")).toBeTruthy();
    expect(history.location.pathname).toBe("/admin/courses");
  });

  it("does not ask without unsaved edits", async () => {
    const user = userEvent.setup();
    open(false);
    await user.click(screen.getByText("Rời đi"));
    expect(await screen.findByText("Danh sách")).toBeTruthy();
  });
});

/** A form whose unsaved edits are saved by "Lưu"; "Đóng" takes it off the page. */
function SavableForm() {
  const [dirty, setDirty] = useState(true);
  const [shown, setShown] = useState(true);
  return (
    <>
      {shown && <GuardOnly dirty={dirty} />}
      <button type="button" onClick={() => { setDirty(false); }}>Lưu</button>
      <button type="button" onClick={() => { setShown(false); }}>Đóng</button>
    </>
  );
}

function GuardOnly({ dirty }: { readonly dirty: boolean }) {
  return useUnsavedChangesGuard(dirty);
}

/** What closing or reloading the window would meet: whether the page asked to stay. */
function windowLeaveWarned(): boolean {
  const event = new Event("beforeunload", { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

describe("useUnsavedChangesGuard on closing or reloading the window", () => {
  it.each([
    [true, true],
    [false, false],
  ])("with unsaved edits %s, raises the leave warning: %s", (dirty, warned) => {
    open(dirty);
    expect(windowLeaveWarned()).toBe(warned);
  });

  it.each(["Lưu", "Đóng"])("stops warning once the form is clean or gone (%s)", async (button) => {
    const user = userEvent.setup();
    render(testRouter([{ path: "/", element: <SavableForm /> }]).element);
    expect(windowLeaveWarned()).toBe(true);
    await user.click(screen.getByRole("button", { name: button }));
    expect(windowLeaveWarned()).toBe(false);
  });

  it("does not warn a second time once the user agreed to close the desktop window", () => {
    open(true);
    expect(windowLeaveWarned()).toBe(true);
    window.dispatchEvent(new Event(WINDOW_CLOSING_EVENT));
    expect(windowLeaveWarned()).toBe(false);
  });
});
