import { act, render, renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { HostBridge } from "../host/bridge";
import { replaceToastSink } from "../ui/toast";
import { installUpdate } from "./install-update";
import { UpdateButton } from "./update-button";
import { CHECK_INTERVAL_MS, checkForUpdate, useUpdateNotifier } from "./update-notifier";
import { resetUpdateStateForTests } from "./update-state";

const toast = {
  success: vi.fn(),
  info: vi.fn(),
  warning: vi.fn(),
  error: vi.fn(),
  loading: vi.fn(),
};
replaceToastSink({
  show(kind, message, options) {
    if (options === undefined) toast[kind](message);
    else toast[kind](message, options);
    return kind === "loading" ? "toast-1" : "";
  },
  dismiss: () => undefined,
});

interface FakeUpdater {
  checks: number;
  installs: number;
  restarts: number;
  nextCheck: () => Promise<unknown>;
  install: () => Promise<unknown>;
}

function installHost(updater: FakeUpdater): () => void {
  const bridge: HostBridge = {
    platform: "linux",
    invoke(command) {
      switch (command) {
        case "plugin:updater|check":
          updater.checks++;
          return updater.nextCheck();
        case "plugin:updater|download_and_install":
          updater.installs++;
          return updater.install();
        case "plugin:process|restart":
          updater.restarts++;
          return Promise.resolve(null);
        default:
          return Promise.reject(new Error(`command ${command} not found`));
      }
    },
  };
  window.__VELTRANE_HOST__ = bridge;
  return () => {
    delete window.__VELTRANE_HOST__;
  };
}

const update = { version: "0.2.0", currentVersion: "0.1.0", date: null, notes: null };

function fakeUpdater(found: unknown = update): FakeUpdater {
  return {
    checks: 0,
    installs: 0,
    restarts: 0,
    nextCheck: () => Promise.resolve(found),
    install: () => Promise.resolve(null),
  };
}

describe("update notifier", () => {
  let uninstall: (() => void) | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    resetUpdateStateForTests();
    vi.clearAllMocks();
  });
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
    vi.useRealTimers();
  });

  it("never calls the updater in a plain browser", async () => {
    const updater = fakeUpdater();
    renderHook(() => {
      useUpdateNotifier();
    });
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS * 2);
    expect(updater.checks).toBe(0);
  });

  it("checks at mount, announces one toast per version and then reuses the known update", async () => {
    const updater = fakeUpdater();
    uninstall = installHost(updater);
    renderHook(() => {
      useUpdateNotifier();
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(updater.checks).toBe(1);
    expect(toast.info).toHaveBeenCalledTimes(1);
    expect(vi.mocked(toast.info).mock.calls[0]?.[0]).toBe("Đã có bản cập nhật 0.2.0");

    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(updater.checks).toBe(1); // the known update is reused
    expect(toast.info).toHaveBeenCalledTimes(1);
  });

  it("checks on focus only when an hour has passed since the last check", async () => {
    const updater = fakeUpdater(null);
    uninstall = installHost(updater);
    renderHook(() => {
      useUpdateNotifier();
    });
    await vi.advanceTimersByTimeAsync(59 * 60_000);
    window.dispatchEvent(new Event("focus"));
    await vi.advanceTimersByTimeAsync(0);
    expect(updater.checks).toBe(1);
    await vi.advanceTimersByTimeAsync(60_000); // the hourly timer fires here
    expect(updater.checks).toBe(2);
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS - 1);
    window.dispatchEvent(new Event("focus"));
    await vi.advanceTimersByTimeAsync(0);
    expect(updater.checks).toBe(2);
  });

  it("keeps a failed check to the console", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const updater = fakeUpdater();
    updater.nextCheck = () => Promise.reject(new Error("feed unreachable"));
    uninstall = installHost(updater);
    renderHook(() => {
      useUpdateNotifier();
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(error.mock.calls[0]?.[0]).toBe("update check failed");
    expect(toast.info).not.toHaveBeenCalled();
  });
});

describe("installUpdate", () => {
  let uninstall: (() => void) | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.clearAllMocks();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => {
    uninstall?.();
    vi.useRealTimers();
  });

  it("turns one toast into success and restarts", async () => {
    const updater = fakeUpdater();
    uninstall = installHost(updater);
    await installUpdate(update);
    expect(toast.loading).toHaveBeenCalledWith("Đang tải bản cập nhật...");
    expect(toast.success).toHaveBeenCalledWith("Cập nhật xong. Khởi động lại ứng dụng...", { id: "toast-1" });
    expect(updater.restarts).toBe(1);
  });

  it.each([
    ["a failed install", () => Promise.reject(new Error("signature does not verify")), 0],
    ["a download that takes six minutes", () => new Promise(() => undefined), 300_000],
  ])("shows the error toast after %s", async (_, install, wait) => {
    const updater = fakeUpdater();
    updater.install = install;
    uninstall = installHost(updater);
    const outcome = expect(installUpdate(update)).rejects.toThrow("update install failed");
    await vi.advanceTimersByTimeAsync(wait);
    await outcome;
    expect(toast.error).toHaveBeenCalledWith("Không tải được bản cập nhật. Thử lại sau.", { id: "toast-1" });
    expect(updater.restarts).toBe(0);
  });
});

describe("UpdateButton", () => {
  let uninstall: (() => void) | undefined;
  beforeEach(() => {
    resetUpdateStateForTests();
    vi.clearAllMocks();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => {
    uninstall?.();
  });

  it("appears once an update is known and keeps its dialog open after a failure", async () => {
    const updater = fakeUpdater();
    let failInstall: (error: Error) => void = () => undefined;
    updater.install = () =>
      new Promise((_, reject) => {
        failInstall = reject;
      });
    uninstall = installHost(updater);
    const view = render(<UpdateButton />);
    expect(view.container.innerHTML).toBe("");

    await act(checkForUpdate);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Đã có bản cập nhật 0.2.0" }));
    screen.getByRole("heading", { name: "Cập nhật lên phiên bản 0.2.0" });

    await user.click(screen.getByRole("button", { name: "Cài đặt và khởi động lại" }));
    const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });
    expect(button("Huỷ").disabled).toBe(true);
    expect(button("Cài đặt và khởi động lại").disabled).toBe(true);

    await act(async () => {
      failInstall(new Error("download failed"));
      await Promise.resolve();
    });
    expect(button("Cài đặt và khởi động lại").disabled).toBe(false);
    screen.getByRole("heading", { name: "Cập nhật lên phiên bản 0.2.0" }); // still open
  });
});
