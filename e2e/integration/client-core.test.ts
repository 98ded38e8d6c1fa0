// The client core against the real dev server over HTTP: token renewal, the organisation
// context retry, sign-out and the event stream. Nothing here is a double but the clock.

import { EventSource } from "eventsource";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { createApiClient, type ApiClient } from "../../ui/core/api/client.ts";
import { ApiError } from "../../ui/core/api/api-error.ts";
import { EventStream } from "../../ui/core/api/event-stream.ts";
import type { Session } from "../../ui/core/session/types.ts";
import { SessionStore } from "../../ui/core/session/session-store.ts";
import { enterAutomaticWorkspace } from "../../ui/core/session/workspace-entry.ts";

import { MemoryStorage, PASSWORD, startDevServer, type RunningServer } from "./support/dev-server.ts";

const DEVICE = { deviceType: "desktop", deviceName: "Integration test", deviceId: "5b0c2f6e-9d5f-4b8e-8a8e-0d6d2f1f7a10" };

let now = Date.parse("2026-12-15T08:00:00Z");
let server: RunningServer;
let origin: string;
const calls: string[] = [];

/** Holds the next `count` answers to `path` until all have arrived, so they reach the client together. */
let barrier: { path: string; count: number; waiting: (() => void)[] } | null = null;

const countingFetch: typeof fetch = async (input, init) => {
  const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
  const call = `${init?.method ?? "GET"} ${new URL(url).pathname}`;
  calls.push(call);
  const response = await fetch(input, init);
  const gate = barrier;
  if (gate && call === gate.path && gate.count > 0) {
    gate.count--;
    await new Promise<void>((release) => {
      gate.waiting.push(release);
      if (gate.count === 0) for (const waiter of gate.waiting) waiter();
    });
  }
  return response;
};

async function post(path: string, body: unknown): Promise<Response> {
  return fetch(`${origin}/api/v1${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

/** Signs in through the password and code steps, reading the code from the outbox. */
async function signInAs(email: string): Promise<Session> {
  expect((await post("/auth/sessions", { email, password: PASSWORD, ...DEVICE })).status).toBe(200);
  const outbox = (await (await fetch(`${origin}/api/v1/dev/outbox?to=${encodeURIComponent(email)}`)).json()) as {
    data: { body: string }[];
  };
  const otp = /\b(\d{6})\b/.exec(outbox.data[0]?.body ?? "")?.[1];
  const answer = await post("/auth/sessions/verify-otp", { email, otp, ...DEVICE });
  expect(answer.status).toBe(200);
  return ((await answer.json()) as { data: Session }).data;
}

function clientFor(session: Session): { store: SessionStore; api: ApiClient } {
  const store = new SessionStore(new MemoryStorage());
  store.set(session);
  return { store, api: createApiClient({ baseUrl: `${origin}/api/v1`, session: store, fetch: countingFetch }) };
}

const count = (call: string) => calls.filter((c) => c === call).length;

beforeAll(async () => {
  server = await startDevServer("veltrane-core-", {
    settings: { accessTokenTtlSec: 60 },
    clock: { now: () => new Date(now) },
  });
  origin = server.origin;
});

afterAll(async () => {
  await server.close();
});

beforeEach(() => {
  calls.length = 0;
  barrier = null;
});

describe("token renewal against the server", () => {
  it("renews once for three concurrent 401s and repeats each request once", async () => {
    const { store, api } = clientFor(await signInAs("hv.an@veltrane.test"));
    const firstToken = store.get()?.accessToken;
    now += 61_000; // the access token has expired on the server
    barrier = { path: "GET /api/v1/me", count: 3, waiting: [] };
    const profiles = await Promise.all([api.apiRequest("/me"), api.apiRequest("/me"), api.apiRequest("/me")]);
    expect(profiles.map((p) => (p as { email: string }).email)).toEqual(Array(3).fill("hv.an@veltrane.test"));
    expect(count("POST /api/v1/auth/sessions/refresh")).toBe(1);
    expect(count("GET /api/v1/me")).toBe(6);
    expect(store.get()?.accessToken).not.toBe(firstToken);
  });

  it("signs out locally when the server has ended the session", async () => {
    const session = await signInAs("hv.binh@veltrane.test");
    const { store, api } = clientFor(session);
    await api.apiRequest("/auth/sessions/current", {
      method: "DELETE",
      token: session.accessToken,
      body: { refreshToken: session.refreshToken },
    });
    await expect(api.apiRequest("/me")).rejects.toSatisfy((e) => e instanceof ApiError && e.statusCode === 401);
    expect(count("POST /api/v1/auth/sessions/refresh")).toBe(1);
    expect(store.get()).toBeNull();
  });
});

describe("organisation context", () => {
  it("enters the single workspace on 'Missing organization context' and repeats the call", async () => {
    const { store, api } = clientFor(await signInAs("gv.saomai@veltrane.test"));
    expect(store.get()?.user.org ?? null).toBeNull();
    const summary = await api.apiRequest("/dashboard/summary");
    expect(summary).toMatchObject({ courses: expect.any(Number) as number });
    expect(count("POST /api/v1/auth/context")).toBe(1);
    expect(count("GET /api/v1/dashboard/summary")).toBe(2);
    expect(store.get()?.user.org).toMatchObject({ slug: "sao-mai", role: "teacher" });
  });

  it("leaves a user with more than one space to choose", async () => {
    const { api } = clientFor(await signInAs("gv.sua@veltrane.test"));
    await expect(api.apiRequest("/dashboard/summary")).rejects.toSatisfy(
      (e) => e instanceof ApiError && e.statusCode === 403,
    );
    expect(count("POST /api/v1/auth/context")).toBe(0);
  });

  it("enters a platform administrator's home workspace at start", async () => {
    const { store, api } = clientFor(await signInAs("admin@veltrane.test"));
    let cleared = 0;
    await enterAutomaticWorkspace({ store, api, clearCache: () => cleared++ }, () => true);
    expect(store.getSpace()).toMatchObject({ mode: "workspace" });
    expect(store.get()?.user.org).toMatchObject({ slug: "veltrane", role: "admin" });
    expect(cleared).toBe(1);
    await expect(api.apiRequest("/dashboard/summary")).resolves.toBeTruthy();
  });
});

describe("event stream", () => {
  it("delivers membership:changed to the signed-in user", async () => {
    const { store, api } = clientFor(await signInAs("nguoidung@veltrane.test"));
    const stream = new EventStream({
      baseUrl: api.baseUrl,
      session: store,
      renewAccessToken: api.renewAccessToken,
      createSource: (url) => new EventSource(url),
    });
    const received = new Promise<unknown>((resolve) => {
      stream.subscribe("membership:changed", resolve);
    });
    const opened = new Promise<void>((resolve) => {
      stream.onReconnect(resolve);
    });
    stream.start();
    await opened;
    const change = await post("/dev/memberships", {
      email: "nguoidung@veltrane.test",
      orgSlug: "veltrane",
      action: "add",
      role: "student",
    });
    expect(change.status).toBe(200);
    await expect(received).resolves.toMatchObject({ orgId: expect.any(String) as string });
    store.clear(); // closes the stream
  });
});
