import { describe, expect, it } from "vitest";
import type { Session } from "../session/types";
import { SessionStore } from "../session/session-store";
import { memoryStorage, org, session, spaces, user, workspace } from "../session/testing/fixtures";
import { ApiError, NETWORK_ERROR_MESSAGE } from "./api-error";
import { createApiClient } from "./client";
import { createFakeFetch, json, type FakeRoute } from "./testing/fake-fetch";

const BASE = "http://127.0.0.1:9/api/v1";

function setup(route: FakeRoute, current: Session | null = session()) {
  const store = new SessionStore(memoryStorage());
  if (current) store.set(current);
  const server = createFakeFetch(BASE, route);
  const client = createApiClient({ baseUrl: BASE, session: store, fetch: server.fetch });
  return { store, server, client };
}

const bearer = (token: string) => `Bearer ${token}`;

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error: unknown = await promise.then(
    () => {
      throw new Error("expected a failure");
    },
    (reason: unknown) => reason,
  );
  if (!(error instanceof ApiError)) throw error;
  return error;
}

describe("apiRequest token renewal", () => {
  it("renews once for three concurrent 401s and repeats each request once with the new token", async () => {
    let releaseRefresh: () => void = () => undefined;
    const refreshGate = new Promise<void>((resolve) => {
      releaseRefresh = resolve;
    });
    let unauthorised = 0;
    const { client, server, store } = setup(async (request) => {
      if (request.path === "/auth/sessions/refresh") {
        await refreshGate;
        return json(200, { data: { accessToken: "access-2" } });
      }
      if (request.headers.authorization === bearer("access-2")) return json(200, { data: request.path });
      unauthorised += 1;
      if (unauthorised === 3) releaseRefresh();
      return json(401, { error: "Unauthorized", message: "Invalid or expired token" });
    });

    const results = await Promise.all(["/a", "/b", "/c"].map((path) => client.apiRequest(path)));

    expect(results).toEqual(["/a", "/b", "/c"]);
    expect(server.to("/auth/sessions/refresh")).toHaveLength(1);
    for (const path of ["/a", "/b", "/c"]) {
      expect(server.to(path).map((request) => request.headers.authorization)).toEqual([
        bearer("access-1"),
        bearer("access-2"),
      ]);
    }
    expect(store.get()?.accessToken).toBe("access-2");
    expect(store.get()?.refreshToken).toBe("refresh-1");
  });

  it("sends the refresh with only a JSON content type and the refresh token", async () => {
    const { client, server } = setup((request) =>
      request.path === "/auth/sessions/refresh"
        ? json(200, { data: { accessToken: "access-2" } })
        : json(request.headers.authorization === bearer("access-2") ? 200 : 401, {}),
    );
    await client.apiRequest("/x");
    const [refresh] = server.to("/auth/sessions/refresh");
    expect(refresh?.headers).toEqual({ "content-type": "application/json" });
    expect(refresh?.body).toEqual({ refreshToken: "refresh-1" });
  });

  it("does not renew a second time when the repeated request gets 401 again", async () => {
    const { client, server, store } = setup((request) =>
      request.path === "/auth/sessions/refresh"
        ? json(200, { data: { accessToken: "access-2" } })
        : json(401, { error: "Unauthorized", message: "Invalid or expired token" }),
    );
    const error = await failure(client.apiRequest("/x"));
    expect(error.statusCode).toBe(401);
    expect(server.to("/auth/sessions/refresh")).toHaveLength(1);
    expect(server.to("/x")).toHaveLength(2);
    expect(store.get()?.accessToken).toBe("access-2");
  });

  it.each([
    ["a refused refresh", () => json(401, { message: "Invalid or expired refresh token" })],
    ["an answer without accessToken", () => json(200, { data: {} })],
    [
      "a failed transport",
      () => {
        throw new TypeError("network down");
      },
    ],
  ])("clears the session and raises the first 401 after %s", async (_, refresh) => {
    const { client, server, store } = setup((request) =>
      request.path === "/auth/sessions/refresh" ? refresh() : json(401, { message: "first answer" }),
    );
    const error = await failure(client.apiRequest("/x"));
    expect([error.statusCode, error.message]).toEqual([401, "first answer"]);
    expect(server.to("/x")).toHaveLength(1);
    expect(store.get()).toBeNull();
  });

  it("takes a user from the refresh answer with its role derived again", async () => {
    const refreshed = { ...user({ id: "u-1", org: org("o-1", { role: "admin" }) }), role: "student" };
    const { client, store } = setup((request) =>
      request.path === "/auth/sessions/refresh"
        ? json(200, { data: { accessToken: "access-2", user: refreshed } })
        : json(request.headers.authorization === bearer("access-2") ? 200 : 401, {}),
    );
    await client.apiRequest("/x");
    expect(store.get()?.user.role).toBe("admin");
  });

  it("enters the stored workspace again with the renewed token", async () => {
    const context = { accessToken: "access-ctx", org: org("o-7"), spaces: spaces({ workspaces: [workspace("o-7")] }) };
    const { client, server, store } = setup((request) => {
      if (request.path === "/auth/sessions/refresh") return json(200, { data: { accessToken: "access-2" } });
      if (request.path === "/auth/context") return json(200, { data: context });
      return json(request.headers.authorization === bearer("access-1") ? 401 : 200, { data: "ok" });
    });
    store.setSpace({ mode: "workspace", orgId: "o-7" });

    await expect(client.apiRequest("/x")).resolves.toBe("ok");

    const [contextCall] = server.to("/auth/context");
    expect(contextCall?.headers.authorization).toBe(bearer("access-2"));
    expect(contextCall?.body).toEqual({ orgId: "o-7" });
    expect(server.to("/x").at(-1)?.headers.authorization).toBe(bearer("access-ctx"));
    expect(store.get()?.user.org?.orgId).toBe("o-7");
    expect(store.get()?.user.role).toBe("teacher");
  });

  it("renews nothing without a refresh token", async () => {
    const { client, server } = setup(() => json(401, {}), session({ refreshToken: "" }));
    await expect(client.renewAccessToken()).resolves.toBeNull();
    expect(server.requests).toEqual([]);
  });
});

describe("apiRequest explicit tokens", () => {
  it.each([
    ["an empty token", "", undefined],
    ["a null token", null, undefined],
    ["another token", "other", bearer("other")],
  ])("with %s is never renewed nor re-contexted", async (_, token, header) => {
    const single = user({ role: "teacher", spaces: spaces({ workspaces: [workspace("o-1")] }) });
    for (const answer of [
      json(401, { message: "Invalid or expired token" }),
      json(403, { message: "Missing organization context" }),
    ]) {
      const { client, server } = setup(() => answer.clone(), session({ user: single }));
      const error = await failure(client.apiRequest("/x", { token }));
      expect(error.statusCode).toBe(answer.status);
      expect(server.requests.map((request) => [request.path, request.headers.authorization])).toEqual([
        ["/x", header],
      ]);
    }
  });

  it("sends no Authorization header without a session", async () => {
    const { client, server } = setup(() => json(200, { data: 1 }), null);
    await client.apiRequest("/x");
    expect(server.requests[0]?.headers).toEqual({ accept: "application/json" });
  });

  it("sends a JSON body with its content type, and a form body as it is", async () => {
    const { client, server } = setup(() => json(200, { data: null }));
    await client.apiRequest("/json", { method: "POST", body: { name: "Lớp A" } });
    const form = new FormData();
    form.set("file", "x");
    await client.apiRequest("/form", { method: "POST", body: { ignored: true }, formData: form });
    const [jsonCall, formCall] = server.requests;
    expect(jsonCall?.headers["content-type"]).toBe("application/json");
    expect(jsonCall?.body).toEqual({ name: "Lớp A" });
    expect(formCall?.headers["content-type"]).toBeUndefined();
    expect(formCall?.body).toBe(form);
  });
});

describe("apiRequest organisation-context retry", () => {
  const missing = () => json(403, { error: "Forbidden", message: "Missing organization context" });
  const contextAnswer = {
    accessToken: "access-ctx",
    org: org("o-1", { role: "admin", isOwner: true }),
    spaces: spaces({ workspaces: [workspace("o-1", { active: true })] }),
  };

  it("enters the single workspace, stores the context and repeats the request", async () => {
    const teacher = user({ role: "teacher", spaces: spaces({ workspaces: [workspace("o-1")] }) });
    const { client, server, store } = setup((request) => {
      if (request.path === "/auth/context") return json(200, { data: contextAnswer });
      return request.headers.authorization === bearer("access-ctx") ? json(200, { data: "done" }) : missing();
    }, session({ user: teacher }));

    await expect(client.apiRequest("/x")).resolves.toBe("done");

    expect(server.to("/auth/context")[0]?.headers.authorization).toBe(bearer("access-1"));
    expect(store.get()?.accessToken).toBe("access-ctx");
    expect(store.get()?.user).toMatchObject({ role: "admin", org: { orgId: "o-1" }, spaces: contextAnswer.spaces });
  });

  it.each([
    ["a personal space", user({ spaces: spaces({ personal: { active: true, orgId: "o-9", orgName: "P", orgSlug: "p" }, workspaces: [workspace("o-1")] }) })],
    ["two workspaces", user({ spaces: spaces({ workspaces: [workspace("o-1"), workspace("o-2")] }) })],
    ["the context already entered", user({ org: org("o-1"), spaces: spaces({ workspaces: [workspace("o-1")] }) })],
    ["a platform administrator", user({ platformRole: "admin", spaces: spaces({ platform: true, workspaces: [workspace("o-1")] }) })],
  ])("raises the 403 unchanged for a user with %s", async (_, current) => {
    const { client, server } = setup(missing, session({ user: current }));
    const error = await failure(client.apiRequest("/x"));
    expect([error.statusCode, error.message]).toEqual([403, "Missing organization context"]);
    expect(server.to("/auth/context")).toEqual([]);
  });

  it.each([
    ["another message", json(403, { message: "missing organization context" })],
    ["a non-JSON body", new Response("Missing organization context", { status: 403 })],
  ])("raises a 403 with %s unchanged", async (_, answer) => {
    const teacher = user({ role: "teacher", spaces: spaces({ workspaces: [workspace("o-1")] }) });
    const { client, server } = setup(() => answer.clone(), session({ user: teacher }));
    expect((await failure(client.apiRequest("/x"))).statusCode).toBe(403);
    expect(server.to("/auth/context")).toEqual([]);
  });

  it("leaves the 403 as the result when entering the context fails", async () => {
    const teacher = user({ role: "teacher", spaces: spaces({ workspaces: [workspace("o-1")] }) });
    const { client, server, store } = setup(
      (request) => (request.path === "/auth/context" ? json(403, { message: "not a member" }) : missing()),
      session({ user: teacher }),
    );
    expect((await failure(client.apiRequest("/x"))).message).toBe("Missing organization context");
    expect(server.to("/x")).toHaveLength(1);
    expect(store.get()?.accessToken).toBe("access-1");
  });
});

describe("apiRequest answers", () => {
  it.each([
    ["a 204", () => new Response(null, { status: 204 })],
    ["an empty 200", () => new Response("", { status: 200 })],
    ["a non-JSON 200", () => new Response("<html>", { status: 200 })],
    ["a 200 without data", () => json(200, { ok: true })],
  ])("returns nothing for %s", async (_, answer) => {
    const { client } = setup(answer);
    await expect(client.apiRequest("/x")).resolves.toBeUndefined();
  });

  it.each([
    [
      "a full error envelope",
      json(409, { error: "Conflict", message: "Attempt already submitted", details: [{ path: "a" }], code: "DONE" }),
      { statusCode: 409, error: "Conflict", message: "Attempt already submitted", details: [{ path: "a" }], code: "DONE" },
    ],
    [
      "a non-string code",
      json(423, { error: "ContentLockedError", message: "Locked", code: 42 }),
      { statusCode: 423, error: "ContentLockedError", message: "Locked", details: [], code: null },
    ],
    [
      "no body",
      new Response(null, { status: 500 }),
      { statusCode: 500, error: "UnknownError", message: "Yêu cầu thất bại (500)", details: [], code: null },
    ],
  ])("raises an ApiError from %s", async (_, answer, expected) => {
    const { client } = setup(() => answer);
    const error = await failure(client.apiRequest("/x", { token: "" }));
    expect(error.name).toBe("ApiError");
    expect({ ...expected }).toEqual({
      statusCode: error.statusCode,
      error: error.error,
      message: error.message,
      details: error.details,
      code: error.code,
    });
  });

  it("turns a transport failure into a NetworkError", async () => {
    const { client } = setup(() => {
      throw new TypeError("Failed to fetch");
    });
    const error = await failure(client.apiRequest("/x"));
    expect([error.statusCode, error.error, error.message]).toEqual([0, "NetworkError", NETWORK_ERROR_MESSAGE]);
  });

  it("passes a cancellation on unchanged", async () => {
    const controller = new AbortController();
    controller.abort();
    const { client } = setup(() => json(200, { data: 1 }));
    const reason: unknown = await client.apiRequest("/x", { signal: controller.signal }).catch((error: unknown) => error);
    expect(reason).toBeInstanceOf(DOMException);
    expect((reason as DOMException).name).toBe("AbortError");
  });
});

describe("apiRequestText", () => {
  it("returns the body text with the session token and no renewal", async () => {
    const { client, server } = setup((request) =>
      request.path === "/report.csv" ? new Response("a,b\n1,2", { status: 200 }) : json(401, {}),
    );
    await expect(client.apiRequestText("/report.csv")).resolves.toBe("a,b\n1,2");
    expect(server.requests[0]?.headers.authorization).toBe(bearer("access-1"));

    const error = await failure(client.apiRequestText("/other"));
    expect(error.statusCode).toBe(401);
    expect(server.to("/auth/sessions/refresh")).toEqual([]);
  });

  it("raises errors without a code and passes transport failures on unchanged", async () => {
    const { client } = setup((request) => {
      if (request.path === "/down") throw new TypeError("Failed to fetch");
      return json(400, { error: "Bad", message: "no", code: "X" });
    });
    expect((await failure(client.apiRequestText("/x"))).code).toBeNull();
    await expect(client.apiRequestText("/down")).rejects.toBeInstanceOf(TypeError);
  });
});
