import type { KeyValueStore } from "../key-value-store";

export interface MemoryKeyValueStore<Value = string> extends KeyValueStore<Value> {
  readonly data: Map<string, Value>;
  /** Every `set`, in order. */
  readonly writes: { key: string; value: Value }[];
}

export function memoryKeyValueStore<Value = string>(initial: Record<string, Value> = {}): MemoryKeyValueStore<Value> {
  const data = new Map(Object.entries(initial));
  const writes: { key: string; value: Value }[] = [];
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
