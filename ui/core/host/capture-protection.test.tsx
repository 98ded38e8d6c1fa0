import { renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { createFakeHost } from "../testing/fake-host";
import { useCaptureProtection } from "./capture-protection";

async function settle() {
  await new Promise((resolve) => setTimeout(resolve, 0));
}

describe("useCaptureProtection", () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
    vi.restoreAllMocks();
  });

  const protectionCalls = (host: ReturnType<typeof createFakeHost>) =>
    host.calls.filter((c) => c.command === "set_capture_protection").map((c) => c.args?.enabled);

  it("enables once on mount and disables once on unmount", async () => {
    const host = createFakeHost("macos");
    uninstall = host.install();
    const view = renderHook(({ active }) => {
      useCaptureProtection(active);
    }, { initialProps: { active: true } });
    view.rerender({ active: true });
    expect(protectionCalls(host)).toEqual([true]);
    view.unmount();
    expect(protectionCalls(host)).toEqual([true, false]);
    await settle();
  });

  it("going from one protected screen to another sends disable then enable", () => {
    const host = createFakeHost("macos");
    uninstall = host.install();
    const lecture = renderHook(() => {
      useCaptureProtection(true);
    });
    lecture.unmount();
    const exam = renderHook(() => {
      useCaptureProtection(true);
    });
    expect(protectionCalls(host)).toEqual([true, false, true]);
    exam.unmount();
  });

  it("calls nothing while inactive", () => {
    const host = createFakeHost("macos");
    uninstall = host.install();
    const view = renderHook(({ active }) => {
      useCaptureProtection(active);
    }, { initialProps: { active: false } });
    view.unmount();
    expect(protectionCalls(host)).toEqual([]);
  });

  it("only warns in the console where the platform refuses", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    uninstall = createFakeHost("linux").install();
    const view = renderHook(() => {
      useCaptureProtection(true);
    });
    await settle();
    view.unmount();
    await settle();
    expect(warn.mock.calls.map((call) => [String(call[0]), String(call[1])])).toEqual([
      ["Failed to enable capture protection", "Error: window is not an AppKit window"],
      ["Failed to disable capture protection", "Error: window is not an AppKit window"],
    ]);
  });

  it("does nothing in a plain browser", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    renderHook(() => {
      useCaptureProtection(true);
    }).unmount();
    expect(warn).not.toHaveBeenCalled();
  });
});
