import { afterEach, describe, expect, it } from "vitest";
import { createFakeHost } from "../testing/fake-host";
import { memoryStorage } from "../session/testing/fixtures";
import { QUERY_CACHE_KEY, QUERY_CACHE_STORE_FILE } from "./cache-persister";
import { localJsonStore, openJsonStore } from "./key-value-store";

const cache = { buster: "b", timestamp: 1, clientState: { queries: [{ queryKey: ["courses"], state: { data: "Khoá học" } }] } };

describe("JSON stores", () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
  });

  it("hand a value to the host's store file as it is, not as text, and read it back", async () => {
    const host = createFakeHost();
    uninstall = host.install();
    const store = openJsonStore(QUERY_CACHE_STORE_FILE);

    await expect(store.get(QUERY_CACHE_KEY)).resolves.toBeNull();
    await store.set(QUERY_CACHE_KEY, cache);

    const setCall = host.calls.find((call) => call.command === "plugin:store|set");
    expect(setCall?.args?.value).toEqual(cache);
    await expect(store.get(QUERY_CACHE_KEY)).resolves.toEqual(cache);
    await store.delete(QUERY_CACHE_KEY);
    await expect(store.get(QUERY_CACHE_KEY)).resolves.toBeNull();
  });

  it("keep a value as JSON text in local storage, where text that does not parse fails the read", async () => {
    const storage = memoryStorage();
    const store = localJsonStore(() => storage);

    await store.set(QUERY_CACHE_KEY, cache);
    expect(JSON.parse(storage.getItem(QUERY_CACHE_KEY) ?? "null")).toEqual(cache);
    await expect(store.get(QUERY_CACHE_KEY)).resolves.toEqual(cache);

    storage.setItem(QUERY_CACHE_KEY, "{not json");
    await expect(store.get(QUERY_CACHE_KEY)).rejects.toThrow(SyntaxError);
    await store.delete(QUERY_CACHE_KEY);
    await expect(store.get(QUERY_CACHE_KEY)).resolves.toBeNull();
  });
});
