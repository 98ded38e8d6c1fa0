import type { KeyValueStore } from "../key-value-store";

export interface MemoryKeyValueStore extends KeyValueStore {
  readonly data: Map<string, string>;
  /** Every `set`, in order. */
  readonly writes: { key: string; value: string }[];
}

export function memoryKeyValueStore(initial: Record<string, string> = {}): MemoryKeyValueStore {
  const data = new Map(Object.entries(initial));
  const writes: { key: string; value: string }[] = [];
  return {
    data,
    writes,
    get: (key) => Promise.resolve(data.get(key) ?? null),
    set(key, value) {
      writes.push({ key, value });
      data.set(key, value);
      return Promise.resolve();
    },
    delete(key) {
      data.delete(key);
      return Promise.resolve();
    },
  };
}
