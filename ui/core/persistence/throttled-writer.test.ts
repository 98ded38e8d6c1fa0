import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createThrottledWriter } from "./throttled-writer";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function recorder(durationMs = 0, failFirst = false) {
  const writes: { value: number; start: number; end: number }[] = [];
  let calls = 0;
  const write = async (value: number) => {
    calls += 1;
    const start = Date.now();
    if (durationMs > 0) await new Promise((resolve) => setTimeout(resolve, durationMs));
    if (failFirst && calls === 1) throw new Error("disk full");
    writes.push({ value, start, end: Date.now() });
  };
  return { writes, write };
}

describe("createThrottledWriter", () => {
  it("starts the next write no earlier than the interval after a slow write ended, with the latest value", async () => {
    const { writes, write } = recorder(300);
    const writer = createThrottledWriter(write, 1000);
    const t0 = Date.now();
    writer.schedule(1);
    await vi.advanceTimersByTimeAsync(100);
    writer.schedule(2);
    writer.schedule(3);
    await vi.advanceTimersByTimeAsync(5000);

    expect(writes.map(({ value, start }) => [value, start - t0])).toEqual([
      [1, 0],
      [3, 1300],
    ]);
  });

  it("writes at once again when the last write ended more than the interval ago", async () => {
    const { writes, write } = recorder();
    const writer = createThrottledWriter(write, 1000);
    writer.schedule(1);
    await vi.advanceTimersByTimeAsync(1500);
    writer.schedule(2);
    await vi.advanceTimersByTimeAsync(0);
    expect(writes.map((entry) => entry.value)).toEqual([1, 2]);
  });

  it("drops a failed write and writes again on the next change", async () => {
    const { writes, write } = recorder(0, true);
    const writer = createThrottledWriter(write, 1000);
    writer.schedule(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(writes).toEqual([]);
    writer.schedule(2);
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes.map((entry) => entry.value)).toEqual([2]);
  });
});
