import { openKeyValueStore, type KeyValueStore } from "./key-value-store";

export const DEVICE_STORE_FILE = "device.json";
export const DEVICE_ID_KEY = "deviceId";

const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/**
 * A lookup of this computer's identifier: read from the store, else a new
 * random UUID that is stored. The answer is kept, so concurrent first calls
 * share one read and at most one new identifier.
 */
export function createDeviceIdLookup(
  store: KeyValueStore,
  makeId: () => string = () => crypto.randomUUID(),
): () => Promise<string> {
  let answer: Promise<string> | null = null;

  async function lookUp(): Promise<string> {
    const stored = await store.get(DEVICE_ID_KEY).catch(() => null);
    if (stored !== null && UUID_PATTERN.test(stored)) return stored;
    const created = makeId();
    // An unwritable store must not block sign-in; the identifier then lasts for this run.
    await store.set(DEVICE_ID_KEY, created).catch(() => undefined);
    return created;
  }

  return () => {
    answer ??= lookUp();
    return answer;
  };
}

/** The device identifier sent with every sign-in step. */
export const deviceIdOf: () => Promise<string> = createDeviceIdLookup(openKeyValueStore(DEVICE_STORE_FILE));
