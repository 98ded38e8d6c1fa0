import { isInsideHost } from "../host/bridge";
import { HostStore } from "../host/store";

/** A small store of named text values: a host store file, or local storage in a plain browser. */
export interface KeyValueStore {
  /** The stored text, or null when absent (or not text). */
  get(key: string): Promise<string | null>;
  set(key: string, value: string): Promise<void>;
  delete(key: string): Promise<void>;
}

export type LocalStorageLike = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export function hostKeyValueStore(file: HostStore): KeyValueStore {
  return {
    async get(key) {
      const value = await file.get(key);
      return typeof value === "string" ? value : null;
    },
    set: (key, value) => file.set(key, value),
    async delete(key) {
      await file.delete(key);
    },
  };
}

export function localKeyValueStore(storage: () => LocalStorageLike | null): KeyValueStore {
  return {
    get: (key) => Promise.resolve(storage()?.getItem(key) ?? null),
    set(key, value) {
      storage()?.setItem(key, value);
      return Promise.resolve();
    },
    delete(key) {
      storage()?.removeItem(key);
      return Promise.resolve();
    },
  };
}

export function browserLocalStorage(): LocalStorageLike | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

/**
 * The store file `fileName` inside the desktop host (opened on first use),
 * local storage outside it. The choice is made per call, as the host's bridge
 * is present from the first page script on or never.
 */
export function openKeyValueStore(fileName: string): KeyValueStore {
  const hostBacked = hostKeyValueStore(new HostStore(fileName));
  const localBacked = localKeyValueStore(browserLocalStorage);
  const backend = () => (isInsideHost() ? hostBacked : localBacked);
  return {
    get: (key) => backend().get(key),
    set: (key, value) => backend().set(key, value),
    delete: (key) => backend().delete(key),
  };
}
