import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { TIMEOUT_MESSAGE, withTimeout } from "./timeout";

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}

describe("withTimeout", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("settles as the promise does when it is in time", async () => {
    await expect(withTimeout(Promise.resolve(7), 1000)).resolves.toBe(7);
    const reason = new Error("server said no");
    await expect(withTimeout(Promise.reject(reason), 1000)).rejects.toBe(reason);

    const slow = deferred<string>();
    const guarded = withTimeout(slow.promise, 15_000);
    await vi.advanceTimersByTimeAsync(14_999);
    slow.resolve("just in time");
    await expect(guarded).resolves.toBe("just in time");
  });

  it("rejects with the time-out text when the time passes first", async () => {
    const never = deferred<string>();
    const guarded = withTimeout(never.promise, 15_000);
    const outcome = expect(guarded).rejects.toThrow(TIMEOUT_MESSAGE);
    await vi.advanceTimersByTimeAsync(15_000);
    await outcome;
    never.resolve("late answers change nothing");
    await expect(guarded).rejects.toThrow(TIMEOUT_MESSAGE);
  });
});
