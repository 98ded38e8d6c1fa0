import { invokeHost, type HostArgs, type StoreCommand } from "./bridge";

export type HostStoreEntry = [key: string, value: unknown];

function expectNumber(value: unknown, what: string): number {
  if (typeof value !== "number" || !Number.isFinite(value)) {
    throw new Error(`Host store answered ${what} with an unexpected value`);
  }
  return value;
}

function expectBoolean(value: unknown, what: string): boolean {
  if (typeof value !== "boolean") throw new Error(`Host store answered ${what} with an unexpected value`);
  return value;
}

function expectArray(value: unknown, what: string): unknown[] {
  if (!Array.isArray(value)) throw new Error(`Host store answered ${what} with an unexpected value`);
  return value as unknown[];
}

function expectKey(value: unknown, what: string): string {
  if (typeof value !== "string") throw new Error(`Host store answered ${what} with an unexpected value`);
  return value;
}

/**
 * A key-value store file kept by the desktop host. The file is opened on first
 * use; a failed open is retried by the next call.
 */
export class HostStore {
  private resourceId: Promise<number> | null = null;

  constructor(readonly path: string) {}

  private open(): Promise<number> {
    if (!this.resourceId) {
      const opening = invokeHost("plugin:store|load", { path: this.path }).then((rid) =>
        expectNumber(rid, "load"),
      );
      this.resourceId = opening;
      opening.catch(() => {
        if (this.resourceId === opening) this.resourceId = null;
      });
    }
    return this.resourceId;
  }

  private async call(command: StoreCommand, args: HostArgs = {}): Promise<unknown> {
    const rid = await this.open();
    return invokeHost(`plugin:store|${command}`, { rid, ...args });
  }

  /** The stored value, or `undefined` when the key is absent (a stored `null` stays `null`). */
  async get(key: string): Promise<unknown> {
    const [value, exists] = expectArray(await this.call("get", { key }), "get");
    return expectBoolean(exists, "get") ? value : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await this.call("set", { key, value });
  }

  async has(key: string): Promise<boolean> {
    return expectBoolean(await this.call("has", { key }), "has");
  }

  /** Removes the key; true when it was present. */
  async delete(key: string): Promise<boolean> {
    return expectBoolean(await this.call("delete", { key }), "delete");
  }

  async clear(): Promise<void> {
    await this.call("clear");
  }

  /** Back to the store's defaults. */
  async reset(): Promise<void> {
    await this.call("reset");
  }

  async keys(): Promise<string[]> {
    return expectArray(await this.call("keys"), "keys").map((key) => expectKey(key, "keys"));
  }

  async values(): Promise<unknown[]> {
    return expectArray(await this.call("values"), "values");
  }

  async entries(): Promise<HostStoreEntry[]> {
    return expectArray(await this.call("entries"), "entries").map((entry): HostStoreEntry => {
      const [key, value] = expectArray(entry, "entries");
      return [expectKey(key, "entries"), value];
    });
  }

  async length(): Promise<number> {
    return expectNumber(await this.call("length"), "length");
  }

  /** Rereads the file, dropping changes that were not saved. */
  async reload(): Promise<void> {
    await this.call("reload");
  }

  /** Writes the current contents to the file. */
  async save(): Promise<void> {
    await this.call("save");
  }
}
