import { isInsideHost } from "../host/bridge";
import { HostStore } from "../host/store";

/**
 * A small store of named values: a host store file, or local storage in a plain
 * browser. Values are text unless the store says otherwise (see `openJsonStore`).
 */
export interface KeyValueStore<Value = string> {
  /** The stored value, or null when absent (or, for text, not text). */
  get(key: string): Promise<Value | null>;
  set(key: string, value: Value): Promise<void>;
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

/**
 * JSON values kept as themselves in a host store file, whose own JSON carries
 * them: no value is turned into text first, so a large one is serialised once
 * per write and parsed once per read. An absent key, or a stored null, reads as null.
 */
export function hostJsonStore(file: HostStore): KeyValueStore<unknown> {
  return {
    async get(key) {
      return (await file.get(key)) ?? null;
    },
    set: (key, value) => file.set(key, value),
    async delete(key) {
      await file.delete(key);
    },
  };
}

/** JSON values as JSON text in local storage; text that does not parse makes `get` fail. */
export function localJsonStore(storage: () => LocalStorageLike | null): KeyValueStore<unknown> {
  const text = localKeyValueStore(storage);
  return {
    async get(key) {
      const stored = await text.get(key);
      return stored === null ? null : (JSON.parse(stored) as unknown);
    },
    set: (key, value) => text.set(key, JSON.stringify(value)),
    delete: (key) => text.delete(key),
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
  return chooseBackend(hostKeyValueStore(new HostStore(fileName)), localKeyValueStore(browserLocalStorage));
}

/** Like `openKeyValueStore`, for JSON values (see `hostJsonStore` and `localJsonStore`). */
export function openJsonStore(fileName: string): KeyValueStore<unknown> {
  return chooseBackend(hostJsonStore(new HostStore(fileName)), localJsonStore(browserLocalStorage));
}

function chooseBackend<Value>(hostBacked: KeyValueStore<Value>, localBacked: KeyValueStore<Value>): KeyValueStore<Value> {
  const backend = () => (isInsideHost() ? hostBacked : localBacked);
  return {
    get: (key) => backend().get(key),
    set: (key, value) => backend().set(key, value),
    delete: (key) => backend().delete(key),
  };
}
