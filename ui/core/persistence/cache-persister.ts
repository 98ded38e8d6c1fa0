import type { PersistedClient, Persister } from "@tanstack/react-query-persist-client";
import { openKeyValueStore, type KeyValueStore } from "./key-value-store";
import { createThrottledWriter } from "./throttled-writer";

export const QUERY_CACHE_STORE_FILE = "query-cache.json";
/** The one key of the cache file (and of local storage in a plain browser). */
export const QUERY_CACHE_KEY = "vt.query-cache";
export const CACHE_BUSTER = "2026-10-07-session-devices";
export const CACHE_MAX_AGE_MS = 24 * 60 * 60 * 1000;
export const CACHE_WRITE_INTERVAL_MS = 1000;

export interface CachePersisterOptions {
  readonly now?: () => number;
}

/**
 * Keeps the query cache as one JSON text in a store. Writes are throttled to
 * one per second and carry the time they are made; whatever cannot be read back
 * makes the restore fail, which deletes the stored copy.
 */
export function createCachePersister(store: KeyValueStore, options: CachePersisterOptions = {}): Persister {
  const now = options.now ?? Date.now;
  const writer = createThrottledWriter<PersistedClient>(
    (client) => store.set(QUERY_CACHE_KEY, JSON.stringify({ ...client, timestamp: now() })),
    CACHE_WRITE_INTERVAL_MS,
    now,
  );

  return {
    persistClient(client) {
      writer.schedule(client);
    },
    async restoreClient() {
      const text = await store.get(QUERY_CACHE_KEY);
      if (text === null) return undefined;
      const parsed = JSON.parse(text) as unknown;
      if (typeof parsed !== "object" || parsed === null) throw new Error("The stored query cache is not an object");
      return parsed as PersistedClient;
    },
    removeClient: () => store.delete(QUERY_CACHE_KEY),
  };
}

export function defaultCachePersister(): Persister {
  return createCachePersister(openKeyValueStore(QUERY_CACHE_STORE_FILE));
}
