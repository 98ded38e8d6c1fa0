import { useIsRestoring, useQuery } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  CACHE_BUSTER,
  QUERY_CACHE_KEY,
  createCachePersister,
} from "./cache-persister";
import { QueryCacheProvider } from "./query-cache-provider";
import { createQueryClient } from "./query-client";
import { memoryKeyValueStore, type MemoryKeyValueStore } from "./testing/memory-key-value-store";

const HOUR = 60 * 60 * 1000;
const NOW = Date.UTC(2026, 9, 7, 12);

function persistedCache(writtenAt: number | undefined, buster = CACHE_BUSTER) {
  return {
    buster,
    timestamp: writtenAt,
    clientState: {
      mutations: [],
      queries: [
        {
          queryKey: ["courses"],
          queryHash: '["courses"]',
          state: {
            data: "restored courses",
            dataUpdateCount: 1,
            dataUpdatedAt: writtenAt ?? 0,
            error: null,
            errorUpdateCount: 0,
            errorUpdatedAt: 0,
            fetchFailureCount: 0,
            fetchFailureReason: null,
            fetchMeta: null,
            isInvalidated: false,
            status: "success",
            fetchStatus: "idle",
          },
        },
      ],
    },
  };
}

function Courses({ fetchCourses }: { fetchCourses: () => Promise<string> }) {
  const query = useQuery({ queryKey: ["courses"], queryFn: fetchCourses });
  return <p>{query.data ?? "no data"}</p>;
}

describe("restoring the persisted cache", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(NOW);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  // The cache is stored as a JSON value; one kept as JSON text by an earlier version reads the same.
  const asStored = (cache: object): [string, unknown][] => [
    ["as a value", cache],
    ["as text", JSON.stringify(cache)],
  ];
  it.each([
    ...asStored(persistedCache(NOW - 23 * HOUR)).map(([form, cache]) => [`written 23 hours ago, ${form}`, cache, true]),
    ...asStored(persistedCache(NOW - 25 * HOUR)).map(([form, cache]) => [`written 25 hours ago, ${form}`, cache, false]),
    ...asStored(persistedCache(NOW - HOUR, "2025-01-01-old")).map(([form, cache]) => [
      `written with another buster, ${form}`,
      cache,
      false,
    ]),
    ...asStored(persistedCache(undefined)).map(([form, cache]) => [`without a timestamp, ${form}`, cache, false]),
    ["that is text but not JSON", "{not json", false],
    ["that is not an object", [persistedCache(NOW - HOUR)], false],
  ])("keeps a cache %s only when it is recent and current", async (_, stored, restored) => {
    const store = memoryKeyValueStore<unknown>({ [QUERY_CACHE_KEY]: stored });
    const fetchCourses = vi.fn(() => new Promise<string>(() => undefined));
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);

    render(
      <QueryCacheProvider client={createQueryClient()} persister={createCachePersister(store)}>
        <Courses fetchCourses={fetchCourses} />
      </QueryCacheProvider>,
    );

    await vi.waitFor(() => {
      expect(fetchCourses).toHaveBeenCalled();
    });
    expect(screen.getByText(restored ? "restored courses" : "no data")).toBeDefined();
    expect(store.data.has(QUERY_CACHE_KEY)).toBe(restored);
  });

  it("lets no query fetch before the restore has finished", async () => {
    let finishReading: (value: unknown) => void = () => undefined;
    const store = memoryKeyValueStore<unknown>();
    store.get = () =>
      new Promise((resolve) => {
        finishReading = resolve;
      });
    const fetchCourses = vi.fn(() => Promise.resolve("fresh courses"));

    render(
      <QueryCacheProvider client={createQueryClient()} persister={createCachePersister(store)}>
        <Courses fetchCourses={fetchCourses} />
      </QueryCacheProvider>,
    );
    await Promise.resolve();
    expect(fetchCourses).not.toHaveBeenCalled();

    finishReading(persistedCache(NOW - HOUR));
    expect(await screen.findByText("fresh courses")).toBeDefined();
    expect(fetchCourses).toHaveBeenCalledTimes(1);
  });
});

function RestoreState() {
  return <p>{useIsRestoring() ? "restoring" : "ready"}</p>;
}

/** A cache with its persister mounted and restored from an empty store. */
async function mountedCache() {
  const store = memoryKeyValueStore<unknown>();
  const client = createQueryClient();
  const view = render(
    <QueryCacheProvider client={client} persister={createCachePersister(store)}>
      <RestoreState />
    </QueryCacheProvider>,
  );
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(screen.getByText("ready")).toBeDefined();
  return { store, client, unmount: view.unmount };
}

/** The last value written; a round trip through JSON shows that the store can keep it as it is. */
function lastWrite(store: MemoryKeyValueStore<unknown>) {
  const value = store.writes.at(-1)?.value;
  expect(typeof value).toBe("object");
  return JSON.parse(JSON.stringify(value)) as {
    buster: string;
    timestamp: number;
    clientState: { queries: { queryKey: unknown; state: { data: unknown } }[] };
  };
}

describe("writing the cache", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("turns twenty changes within 200 ms into one write at once and one a second later with the final state", async () => {
    const { store, client, unmount } = await mountedCache();
    const started = Date.now();

    for (let change = 1; change <= 20; change += 1) {
      client.setQueryData(["counter"], change);
      await vi.advanceTimersByTimeAsync(10);
    }
    expect(store.writes).toHaveLength(1);

    await vi.advanceTimersByTimeAsync(2000);
    unmount();

    expect(store.writes).toHaveLength(2);
    const last = lastWrite(store);
    expect(last.buster).toBe(CACHE_BUSTER);
    expect(last.clientState.queries.map((query) => query.state.data)).toEqual([20]);
    expect(last.timestamp - started).toBeGreaterThanOrEqual(1000);
    expect(last.timestamp - started).toBeLessThanOrEqual(1200);
  });

  it("writes an emptied cache after clearing", async () => {
    const { store, client, unmount } = await mountedCache();
    client.setQueryData(["me"], { id: "u-1" });
    await vi.advanceTimersByTimeAsync(1500);
    expect(lastWrite(store).clientState.queries).toHaveLength(1);
    client.clear();
    await vi.advanceTimersByTimeAsync(1500);
    unmount();
    expect(lastWrite(store).clientState.queries).toEqual([]);
  });
});
