import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { ConfirmDialog, type ConfirmDialogProps } from "./confirm-dialog";

function Harness(props: Pick<ConfirmDialogProps, "onConfirm" | "requireReason">) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <p>{open ? "mở" : "đóng"}</p>
      <ConfirmDialog open={open} onOpenChange={setOpen} title="Từ chối yêu cầu?" confirmLabel="Từ chối" {...props} />
    </>
  );
}

const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });

describe("ConfirmDialog", () => {
  it("asks for a reason and passes it trimmed", async () => {
    const onConfirm = vi.fn(() => Promise.resolve());
    const user = userEvent.setup();
    render(<Harness requireReason onConfirm={onConfirm} />);

    await user.click(button("Từ chối"));
    expect(screen.getByText("Vui lòng nhập lý do.")).toBeTruthy();
    expect(onConfirm).not.toHaveBeenCalled();

    await user.type(screen.getByLabelText("Lý do"), "  Thiếu minh chứng  ");
    expect(screen.getByLabelText("Lý do").getAttribute("placeholder")).toBe("Nhập lý do gửi tới người dùng…");
    await user.click(button("Từ chối"));
    expect(onConfirm).toHaveBeenCalledWith("Thiếu minh chứng");
    expect(await screen.findByText("đóng")).toBeTruthy();
  });

  it("cannot be closed while the action runs and stays open when it fails", async () => {
    let fail: (error: Error) => void = () => undefined;
    const user = userEvent.setup();
    render(<Harness onConfirm={() => new Promise((_, reject) => (fail = reject))} />);

    await user.click(button("Từ chối"));
    expect(button("Từ chối").disabled).toBe(true);
    expect(button("Huỷ").disabled).toBe(true);
    await user.keyboard("{Escape}");
    expect(screen.getByText("mở")).toBeTruthy();

    fail(new Error("server refused"));
    await vi.waitFor(() => {
      expect(button("Từ chối").disabled).toBe(false);
    });
    expect(screen.getByText("mở")).toBeTruthy();
    await user.click(button("Huỷ"));
    expect(screen.getByText("đóng")).toBeTruthy();
  });
});
