import { afterEach, describe, expect, it } from "vitest";
import { createFakeHost } from "../testing/fake-host";
import { hostBridge, invokeHost, isInsideHost } from "./bridge";

afterEach(() => {
  delete window.__VELTRANE_HOST__;
});

describe("hostBridge", () => {
  it.each([
    ["absent", undefined],
    ["null", null],
    ["without invoke", { platform: "linux" }],
    ["without platform", { invoke: () => Promise.resolve(null) }],
    ["a string", "host"],
  ])("is null when the injected global is %s", (_, injected) => {
    window.__VELTRANE_HOST__ = injected;
    expect(hostBridge()).toBeNull();
    expect(isInsideHost()).toBe(false);
  });

  it("returns the injected bridge with its platform", () => {
    const host = createFakeHost("macos");
    host.install();
    expect(hostBridge()?.platform).toBe("macos");
    expect(isInsideHost()).toBe(true);
  });
});

describe("invokeHost", () => {
  it("passes the command and its arguments to the host and returns its answer", async () => {
    const host = createFakeHost();
    host.install();
    await expect(invokeHost<string>("greet", { name: "Ada" })).resolves.toContain("Ada");
    expect(host.calls).toEqual([{ command: "greet", args: { name: "Ada" } }]);
  });

  it("rejects with an Error when there is no host", async () => {
    await expect(invokeHost("set_capture_protection", { enabled: true })).rejects.toThrow(
      /set_capture_protection is unavailable/,
    );
  });

  it.each([
    ["a message string", "window not found", "window not found"],
    ["an Error", new Error("sharing type refused"), "sharing type refused"],
    ["an empty value", undefined, "Host command set_capture_protection failed"],
  ])("turns a rejection with %s into an Error carrying the message", async (_, reason, message) => {
    const host = createFakeHost();
    host.install();
    host.failNext("set_capture_protection", reason);
    const failure: unknown = await invokeHost("set_capture_protection", { enabled: true }).catch(
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(message);
  });
});
