import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeHost, type FakeHost } from "../testing/fake-host";
import { HostStore } from "./store";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = createFakeHost();
  uninstall = host.install();
});

afterEach(() => {
  uninstall();
});

const commandsSent = () => host.calls.map((call) => call.command);

describe("HostStore opening", () => {
  it("opens the file on first use, once, even for concurrent first calls", async () => {
    const store = new HostStore("device.json");
    expect(host.calls).toEqual([]);

    await Promise.all([store.set("a", 1), store.set("b", 2), store.get("a")]);

    const loads = host.calls.filter((call) => call.command === "plugin:store|load");
    expect(loads).toEqual([{ command: "plugin:store|load", args: { path: "device.json" } }]);
    const rids = new Set(host.calls.slice(1).map((call) => call.args?.rid));
    expect(host.calls).toHaveLength(4);
    expect([...rids]).toEqual([expect.any(Number)]);
  });

  it("retries opening after a failed open", async () => {
    const store = new HostStore("query-cache.json");
    host.failNext("plugin:store|load", "permission denied");

    await expect(store.get("x")).rejects.toThrow("permission denied");
    await store.set("x", "ok");

    await expect(store.get("x")).resolves.toBe("ok");
    expect(commandsSent().filter((command) => command === "plugin:store|load")).toHaveLength(2);
  });

  it("rejects every operation with an Error outside the desktop host", async () => {
    uninstall();
    await expect(new HostStore("device.json").keys()).rejects.toBeInstanceOf(Error);
  });

  it("rejects when the host answers the open with something other than a resource id", async () => {
    window.__VELTRANE_HOST__ = { platform: "linux", invoke: () => Promise.resolve("not-a-rid") };
    await expect(new HostStore("device.json").length()).rejects.toThrow(/unexpected value/);
  });
});

describe("HostStore contents", () => {
  it.each([
    ["a string", "abc"],
    ["zero", 0],
    ["false", false],
    ["null", null],
    ["an object", { id: "d-1", created: 5 }],
  ])("reads back %s as stored", async (_, value) => {
    const store = new HostStore("device.json");
    await store.set("value", value);
    await expect(store.get("value")).resolves.toEqual(value);
    await expect(store.has("value")).resolves.toBe(true);
  });

  it("reads an absent key as undefined", async () => {
    const store = new HostStore("device.json");
    await expect(store.get("missing")).resolves.toBeUndefined();
    await expect(store.has("missing")).resolves.toBe(false);
  });

  it("lists, counts and removes keys", async () => {
    const store = new HostStore("device.json");
    await store.set("deviceId", "d-1");
    await store.set("theme", "dark");

    await expect(store.keys()).resolves.toEqual(["deviceId", "theme"]);
    await expect(store.values()).resolves.toEqual(["d-1", "dark"]);
    await expect(store.entries()).resolves.toEqual([
      ["deviceId", "d-1"],
      ["theme", "dark"],
    ]);
    await expect(store.length()).resolves.toBe(2);

    await expect(store.delete("theme")).resolves.toBe(true);
    await expect(store.delete("theme")).resolves.toBe(false);
    await store.clear();
    await expect(store.length()).resolves.toBe(0);
  });

  it("keeps saved contents in the file and drops unsaved changes on reload", async () => {
    const store = new HostStore("query-cache.json");
    await store.set("cache", { v: 1 });
    await store.save();
    await store.set("cache", { v: 2 });

    expect(host.files.get("query-cache.json")?.get("cache")).toEqual({ v: 1 });
    await store.reload();
    await expect(store.get("cache")).resolves.toEqual({ v: 1 });
  });

  it("keeps separate files apart", async () => {
    const cache = new HostStore("query-cache.json");
    const device = new HostStore("device.json");
    await cache.set("k", "cache");
    await device.set("k", "device");

    await expect(cache.get("k")).resolves.toBe("cache");
    await expect(device.get("k")).resolves.toBe("device");
  });
});
