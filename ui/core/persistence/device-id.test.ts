import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeHost } from "../testing/fake-host";
import { DEVICE_ID_KEY, DEVICE_STORE_FILE, createDeviceIdLookup } from "./device-id";
import { openKeyValueStore } from "./key-value-store";
import { memoryKeyValueStore } from "./testing/memory-key-value-store";

const STORED = "6f9619ff-8b86-4d01-b42d-00cf4fc964ff";

afterEach(() => {
  delete window.__VELTRANE_HOST__;
  localStorage.clear();
});

describe("deviceIdOf", () => {
  it("shares one read and one new identifier among concurrent first calls", async () => {
    const store = memoryKeyValueStore();
    const read = vi.spyOn(store, "get");
    const makeId = vi.fn(() => crypto.randomUUID());
    const deviceIdOf = createDeviceIdLookup(store, makeId);

    const answers = await Promise.all([deviceIdOf(), deviceIdOf(), deviceIdOf()]);

    expect(new Set(answers).size).toBe(1);
    expect(answers[0]).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(read).toHaveBeenCalledTimes(1);
    expect(makeId).toHaveBeenCalledTimes(1);
    expect(store.data.get(DEVICE_ID_KEY)).toBe(answers[0]);
  });

  it("keeps a stored identifier and replaces one that is not a UUID", async () => {
    await expect(createDeviceIdLookup(memoryKeyValueStore({ [DEVICE_ID_KEY]: STORED }))()).resolves.toBe(STORED);
    const broken = memoryKeyValueStore({ [DEVICE_ID_KEY]: "not-a-uuid" });
    const replaced = await createDeviceIdLookup(broken)();
    expect(replaced).not.toBe("not-a-uuid");
    expect(broken.data.get(DEVICE_ID_KEY)).toBe(replaced);
  });

  it("still answers when the store cannot be read or written", async () => {
    const store = memoryKeyValueStore();
    store.get = () => Promise.reject(new Error("permission denied"));
    store.set = () => Promise.reject(new Error("permission denied"));
    await expect(createDeviceIdLookup(store, () => STORED)()).resolves.toBe(STORED);
  });

  it("keeps the identifier in device.json inside the host and in local storage outside it", async () => {
    const host = createFakeHost();
    const uninstall = host.install();
    const inHost = await createDeviceIdLookup(openKeyValueStore(DEVICE_STORE_FILE))();
    expect(host.calls).toContainEqual({ command: "plugin:store|load", args: { path: DEVICE_STORE_FILE } });
    expect(host.calls).toContainEqual(
      expect.objectContaining({ command: "plugin:store|set", args: expect.objectContaining({ key: DEVICE_ID_KEY, value: inHost }) as unknown }),
    );
    uninstall();

    const inBrowser = await createDeviceIdLookup(openKeyValueStore(DEVICE_STORE_FILE))();
    expect(localStorage.getItem(DEVICE_ID_KEY)).toBe(inBrowser);
  });
});
