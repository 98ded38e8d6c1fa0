// Persisting and restoring the query cache (1 MB and 5 MB of JSON) through the cache
// persister into a store file, beside a plain stringify-and-write and read-and-parse of the
// same data in the same run. Prints medians and ratios.
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { persistQueryClientRestore, persistQueryClientSave } from "@tanstack/query-persist-client-core";
import { QueryClient } from "@tanstack/react-query";

import { CACHE_BUSTER, createCachePersister } from "../../ui/core/persistence/cache-persister.ts";
import type { KeyValueStore } from "../../ui/core/persistence/key-value-store.ts";

const RUNS = 7;
const folder = mkdtempSync(join(tmpdir(), "veltrane-cache-bench-"));

/**
 * A store file on disk, like the host's: values kept in memory, the whole JSON object
 * written on each change, read and parsed when opened.
 */
function fileStore(path: string, onWrite: () => void): KeyValueStore & { reopen(): void } {
  let values: Record<string, string> = {};
  const save = () => {
    writeFileSync(path, JSON.stringify(values));
  };
  return {
    reopen() {
      values = JSON.parse(readFileSync(path, "utf8")) as Record<string, string>;
    },
    get: (key) => Promise.resolve(values[key] ?? null),
    set(key, value) {
      values = { ...values, [key]: value };
      save();
      onWrite();
      return Promise.resolve();
    },
    delete(key) {
      const { [key]: _removed, ...rest } = values;
      values = rest;
      save();
      return Promise.resolve();
    },
  };
}

/** Lists of course-like records, spread over queries, adding up to about `bytes` of JSON. */
function cacheData(bytes: number): Map<string, unknown[]> {
  const queries = new Map<string, unknown[]>();
  let size = 0;
  for (let q = 0; size < bytes; q++) {
    const rows = Array.from({ length: 50 }, (_, i) => ({
      id: `course-${q}-${i}`,
      title: `Khoá học tiếng Việt ${q}.${i}: Giao tiếp hằng ngày`,
      priceVnd: 1_500_000 + i * 1000,
      tags: ["giao-tiep", "co-ban", `tag-${i % 7}`],
      updatedAt: "2026-12-01T08:00:00.000Z",
    }));
    size += JSON.stringify(rows).length;
    queries.set(`courses-${q}`, rows);
  }
  return queries;
}

function median(xs: number[]): number {
  return [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] ?? Number.NaN;
}

async function measure(bytes: number): Promise<void> {
  const data = cacheData(bytes);
  const client = new QueryClient();
  for (const [key, rows] of data) client.setQueryData(["courses", key], rows);

  const cacheFile = join(folder, `query-cache-${bytes}.json`);
  const plainFile = join(folder, `plain-${bytes}.json`);
  const persistTimes: number[] = [];
  const restoreTimes: number[] = [];
  const writeTimes: number[] = [];
  const readTimes: number[] = [];

  for (let run = 0; run < RUNS; run++) {
    let written: () => void = () => undefined;
    const store = fileStore(cacheFile, () => {
      written();
    });
    const persister = createCachePersister(store, { now: () => Date.now() + run * 2000 });
    let start = performance.now();
    await new Promise<void>((resolve) => {
      written = resolve;
      void persistQueryClientSave({ queryClient: client, persister, buster: CACHE_BUSTER });
    });
    persistTimes.push(performance.now() - start);

    const restored = new QueryClient();
    start = performance.now();
    store.reopen(); // as at the next start: the file is read and parsed
    await persistQueryClientRestore({ queryClient: restored, persister, buster: CACHE_BUSTER, maxAge: 86_400_000 });
    restoreTimes.push(performance.now() - start);
    if (restored.getQueryCache().getAll().length !== data.size) throw new Error("restore lost queries");

    const plain = Object.fromEntries(data);
    start = performance.now();
    writeFileSync(plainFile, JSON.stringify(plain));
    writeTimes.push(performance.now() - start);
    start = performance.now();
    JSON.parse(readFileSync(plainFile, "utf8"));
    readTimes.push(performance.now() - start);
  }

  const mb = (bytes / 1_000_000).toFixed(0);
  const [persist, write, restore, read] = [persistTimes, writeTimes, restoreTimes, readTimes].map(median) as [
    number,
    number,
    number,
    number,
  ];
  console.log(
    `  ${mb} MB: persist ${persist.toFixed(1)} ms vs stringify+write ${write.toFixed(1)} ms (ratio ${(persist / write).toFixed(2)}); ` +
      `restore ${restore.toFixed(1)} ms vs read+parse ${read.toFixed(1)} ms (ratio ${(restore / read).toFixed(2)})`,
  );
}

console.log(`query cache persistence, median of ${RUNS} runs (baseline: plain JSON file of the same data)`);
await measure(1_000_000);
await measure(5_000_000);
