import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SessionStore } from "../session/session-store";
import { memoryStorage, session, spaces, user, workspace } from "../session/testing/fixtures";
import { EventStream } from "./event-stream";
import { fakeEventSources } from "./testing/fake-event-source";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const staff = user({
  role: "teacher",
  spaces: spaces({
    personal: { active: false, orgId: "home", orgName: "Home", orgSlug: "home" },
    workspaces: [workspace("o-1"), workspace("o-2")],
  }),
});

function setup(renew: (store: SessionStore) => Promise<string | null> = () => Promise.resolve(null)) {
  const store = new SessionStore(memoryStorage());
  const sources = fakeEventSources();
  const renewAccessToken = vi.fn(() => renew(store));
  const stream = new EventStream({
    baseUrl: "https://api.veltrane.vn:8443/api/v1",
    session: store,
    renewAccessToken,
    createSource: sources.create,
  });
  return { store, sources, stream, renewAccessToken };
}

describe("EventStream connection", () => {
  it("connects to /sse on the server's host with the token and the stored workspace", () => {
    const { store, sources, stream } = setup();
    stream.start();
    expect(sources.created).toHaveLength(0);

    store.set(session({ user: staff }));
    expect(sources.live?.url).toBe("https://api.veltrane.vn:8443/sse?token=access-1&orgId=home");

    store.setSpace({ mode: "workspace", orgId: "o-1" });
    expect(sources.live?.params).toEqual({ token: "access-1", orgId: "o-1" });
  });

  it.each([
    ["a new token", (store: SessionStore) => { store.setAccessToken("access-2"); }, { token: "access-2", orgId: "o-1" }],
    ["another workspace", (store: SessionStore) => { store.setSpace({ mode: "workspace", orgId: "o-2" }); }, { token: "access-1", orgId: "o-2" }],
  ])("reopens on %s and stays put on other changes", (_, change, expected) => {
    const { store, sources, stream } = setup();
    store.set(session({ user: staff }));
    store.setSpace({ mode: "workspace", orgId: "o-1" });
    stream.start();
    const first = sources.live;

    store.setUser({ ...staff, email: "changed@example.vn" });
    expect(sources.created).toHaveLength(1);

    change(store);
    expect(first?.closed).toBe(true);
    expect(sources.created).toHaveLength(2);
    expect(sources.live?.params).toEqual(expected);
  });

  it("closes without a session and leaves out orgId when none is known", () => {
    const { store, sources, stream } = setup();
    store.set(session());
    stream.start();
    expect(sources.live?.params).toEqual({ token: "access-1", orgId: null });
    store.clear();
    expect(sources.live).toBeUndefined();
  });

  it("hands parsed data to the handlers of that name, in order, also for names registered before opening", () => {
    const { store, sources, stream } = setup();
    const seen: unknown[] = [];
    stream.subscribe("membership:changed", (data) => seen.push(["first", data]));
    const stop = stream.subscribe("membership:changed", (data) => seen.push(["second", data]));
    store.set(session());
    stream.start();
    stream.subscribe("notification.new", (data) => seen.push(["note", data]));

    sources.live?.emit("membership:changed", '{"orgId":"o-1","action":"added"}');
    sources.live?.emit("notification.new", "plain text");
    stop();
    sources.live?.emit("membership:changed", "[1]");
    sources.live?.emit("other", "{}");

    expect(seen).toEqual([
      ["first", { orgId: "o-1", action: "added" }],
      ["second", { orgId: "o-1", action: "added" }],
      ["note", "plain text"],
      ["first", [1]],
    ]);
  });

  it("calls the reconnect handlers every time the connection opens", () => {
    const { store, sources, stream } = setup();
    const reconnects = vi.fn();
    stream.onReconnect(reconnects);
    store.set(session());
    stream.start();
    sources.live?.open();
    sources.live?.drop();
    sources.live?.open();
    expect(reconnects).toHaveBeenCalledTimes(2);
  });
});

describe("EventStream refusals", () => {
  it("reopens about 1000 ms after a refusal with a renewed token", async () => {
    const { store, sources, stream, renewAccessToken } = setup((current) => {
      current.setAccessToken("access-2");
      return Promise.resolve("access-2");
    });
    store.set(session());
    stream.start();
    sources.live?.refuse();

    await vi.advanceTimersByTimeAsync(999);
    expect(renewAccessToken).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(renewAccessToken).toHaveBeenCalledTimes(1);
    expect(sources.live?.params.token).toBe("access-2");
    expect(stream.currentBackoff).toBe(1000);
  });

  it("stays closed when the renewal yields nothing, until the token changes", async () => {
    const { store, sources, stream } = setup();
    store.set(session());
    stream.start();
    sources.live?.refuse();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(sources.live).toBeUndefined();
    expect(sources.created).toHaveLength(1);

    store.setAccessToken("access-9");
    expect(sources.live?.params.token).toBe("access-9");
  });

  it("doubles the delay after each refusal up to 30000 ms and resets it when a connection opens", async () => {
    // The server keeps handing out the same token, so every retry uses it again.
    const { store, sources, stream } = setup(() => Promise.resolve("access-1"));
    store.set(session());
    stream.start();

    const delays: number[] = [];
    for (let refusal = 0; refusal < 7; refusal += 1) {
      const before = sources.created.length;
      sources.live?.refuse();
      let waited = 0;
      while (sources.created.length === before) {
        await vi.advanceTimersByTimeAsync(500);
        waited += 500;
      }
      delays.push(waited);
    }
    expect(delays).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);

    sources.live?.open();
    expect(stream.currentBackoff).toBe(1000);
  });

  it("cancels a pending reconnect when the session changes meanwhile", async () => {
    const { store, sources, stream, renewAccessToken } = setup();
    store.set(session());
    stream.start();
    sources.live?.refuse();
    store.setAccessToken("access-2");
    store.clear();
    await vi.advanceTimersByTimeAsync(5000);
    expect(renewAccessToken).not.toHaveBeenCalled();
    expect(sources.created).toHaveLength(2);
    expect(sources.live).toBeUndefined();
  });

  it("leaves a dropped connection to the client's own reconnection", async () => {
    const { store, sources, stream, renewAccessToken } = setup();
    store.set(session());
    stream.start();
    sources.live?.drop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(sources.created).toHaveLength(1);
    expect(renewAccessToken).not.toHaveBeenCalled();
  });
});
