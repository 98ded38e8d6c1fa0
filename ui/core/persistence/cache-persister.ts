import type { PersistedClient, Persister } from "@tanstack/react-query-persist-client";
import { openJsonStore, type KeyValueStore } from "./key-value-store";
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
 * Keeps the query cache under one key of a JSON store. The cache goes to the
 * store as a value, not as text: the store's own serialisation is then the
 * only one, where text would be escaped into the store file a second time (and
 * parsed twice at start). A cache kept as text by an earlier version is still
 * read. Writes are throttled to one per second and carry the time they are
 * made; whatever cannot be read back makes the restore fail, which deletes the
 * stored copy.
 */
export function createCachePersister(store: KeyValueStore<unknown>, options: CachePersisterOptions = {}): Persister {
  const now = options.now ?? Date.now;
  const writer = createThrottledWriter<PersistedClient>(
    (client) => store.set(QUERY_CACHE_KEY, { ...client, timestamp: now() }),
    CACHE_WRITE_INTERVAL_MS,
    now,
  );

  return {
    persistClient(client) {
      writer.schedule(client);
    },
    async restoreClient() {
      const stored = await store.get(QUERY_CACHE_KEY);
      if (stored === null) return undefined;
      const value = typeof stored === "string" ? (JSON.parse(stored) as unknown) : stored;
      if (typeof value !== "object" || value === null || Array.isArray(value)) {
        throw new Error("The stored query cache is not an object");
      }
      return value as PersistedClient;
    },
    removeClient: () => store.delete(QUERY_CACHE_KEY),
  };
}

export function defaultCachePersister(): Persister {
  return createCachePersister(openJsonStore(QUERY_CACHE_STORE_FILE));
}
