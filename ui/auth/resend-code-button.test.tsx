import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../core/api";
import { recordToasts } from "../core/ui/testing/record-toasts";
import { ResendCodeButton } from "./resend-code-button";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setUp(onResend: () => Promise<void>, disabled = false) {
  const toasts = recordToasts();
  const view = render(<ResendCodeButton onResend={onResend} disabled={disabled} />);
  const button = () => screen.getByRole("button");
  /** Clicks and lets the request settle. */
  const click = () =>
    act(async () => {
      fireEvent.click(button());
      await Promise.resolve();
    });
  return { toasts, click, view, button };
}

const apiError = (statusCode: number, message: string) => new ApiError({ statusCode, error: "Error", message });

describe("ResendCodeButton", () => {
  it("is ready at once, then waits 60 seconds after a new code was sent, counting down each second", async () => {
    const onResend = vi.fn(() => Promise.resolve());
    const { click, toasts, button } = setUp(onResend);
    expect(button().textContent).toBe("Gửi lại mã");
    expect((button() as HTMLButtonElement).disabled).toBe(false);

    await click();
    expect(onResend).toHaveBeenCalledOnce();
    expect(toasts).toEqual([{ kind: "success", message: "Đã gửi lại mã xác thực. Vui lòng kiểm tra hộp thư." }]);
    expect(button().textContent).toBe("Gửi lại mã sau 60s");
    expect((button() as HTMLButtonElement).disabled).toBe(true);

    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(button().textContent).toBe("Gửi lại mã sau 59s");
    await act(() => vi.advanceTimersByTimeAsync(59_000));
    expect(button().textContent).toBe("Gửi lại mã");
    expect((button() as HTMLButtonElement).disabled).toBe(false);
  });

  it.each([
    ["a 429 answer", apiError(429, "Too many requests"), "Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút."],
    ["another server error, with its message as it comes", apiError(500, "Mail server down"), "Mail server down"],
    ["any other failure", new Error("boom"), "Không gửi lại được mã."],
  ])("shows an error toast for %s and still waits 60 seconds", async (_case, error, text) => {
    const { click, toasts, button } = setUp(() => Promise.reject(error));
    await click();
    expect(toasts).toEqual([{ kind: "error", message: text }]);
    expect(button().textContent).toBe("Gửi lại mã sau 60s");
    expect((button() as HTMLButtonElement).disabled).toBe(true);
  });

  it("is disabled while its request runs and while the page checks a code", async () => {
    let finish: () => void = () => undefined;
    const { click, button, view } = setUp(() => new Promise<void>((resolve) => (finish = resolve)));
    await click();
    expect((button() as HTMLButtonElement).disabled).toBe(true);
    await act(async () => {
      finish();
      await Promise.resolve();
    });
    view.unmount();

    setUp(() => Promise.resolve(), true);
    expect(screen.getByRole<HTMLButtonElement>("button").disabled).toBe(true);
  });
});
