import { describe, expect, it } from "vitest";
import { createApiClient } from "../api/client";
import { createFakeFetch, json, type FakeRoute } from "../api/testing/fake-fetch";
import { storeOrgContext } from "./org-context";
import { parseSession } from "./session-shape";
import { SESSION_KEYS, SessionStore } from "./session-store";
import { CONTEXT_VARIANTS, EXTRA_SESSION_MEMBERS, USER_VARIANTS } from "./testing/answer-variants";
import { memoryStorage, org, spaces, user, workspace } from "./testing/fixtures";
import type { Session } from "./types";

const BASE = "http://127.0.0.1:9/api/v1";

function clientOver(storage: Storage, route: FakeRoute) {
  const store = new SessionStore(storage);
  const api = createApiClient({ baseUrl: BASE, session: store, fetch: createFakeFetch(BASE, route).fetch });
  return { store, api };
}

describe.each(USER_VARIANTS)("a user record with $name", ({ user: record, role }) => {
  const signInAnswer = { accessToken: "access-1", refreshToken: "refresh-1", user: record, ...EXTRA_SESSION_MEMBERS };
  // Everything kept as it came; only the role is the client's own.
  const expected = { ...signInAnswer, user: { ...record, role } };

  it("is read from the sign-in answer whole", () => {
    expect(parseSession(signInAnswer)).toStrictEqual(expected);
  });

  it("is stored and read back at the next start, also when stored as the answer came", () => {
    const read = parseSession(signInAnswer);
    if (!read) throw new Error("the answer was not read");
    const storage = memoryStorage();
    new SessionStore(storage).set(read);
    expect(new SessionStore(storage).get()).toStrictEqual(expected);

    const asReceived = memoryStorage({ [SESSION_KEYS.session]: JSON.stringify(signInAnswer) });
    expect(new SessionStore(asReceived).get()).toStrictEqual(expected);
  });

  it("replaces the session's user when a renewal answers with it", async () => {
    const storage = memoryStorage();
    const { store, api } = clientOver(storage, () =>
      json(200, { data: { accessToken: "renewed", user: record, issuedAt: "2026-12-15T08:00:00Z" } }),
    );
    store.set({ accessToken: "old", refreshToken: "refresh-1", user: user({ org: org("o-1") }) });

    await expect(api.renewAccessToken()).resolves.toBe("renewed");
    expect(store.get()).toStrictEqual({ accessToken: "renewed", refreshToken: "refresh-1", user: { ...record, role } });
    expect(new SessionStore(storage).get()).toStrictEqual(store.get());
  });
});

describe.each(CONTEXT_VARIANTS)("a context answer with $name", ({ answer, role }) => {
  const before: Session = {
    accessToken: "access-1",
    refreshToken: "refresh-1",
    user: user({ fullName: "Trần Thị Sửa", org: org("o-1"), spaces: spaces({ workspaces: [workspace("o-1")] }) }),
  };

  it("is read whole, and its organisation and spaces replace the user's as they came", async () => {
    const storage = memoryStorage();
    const { store, api } = clientOver(storage, () => json(200, { data: answer }));
    store.set(before);

    const context = await api.requestOrgContext("o-9", "access-1");
    expect(context).toStrictEqual(answer);
    if (!context) return;
    storeOrgContext(store, context);

    const { org: _org, spaces: _spaces, ...unchanged } = before.user;
    const entered = {
      ...unchanged,
      ...("org" in answer ? { org: answer.org } : {}),
      ...("spaces" in answer ? { spaces: answer.spaces } : {}),
      role,
    };
    expect(store.get()).toStrictEqual({ ...before, accessToken: answer.accessToken, user: entered });
    expect(new SessionStore(storage).get()).toStrictEqual(store.get());
  });
});

describe("answers the client cannot use", () => {
  it.each([
    ["a sign-in answer without a refresh token", { accessToken: "a", user: { id: "u-1", email: "an@example.vn" } }],
    ["a sign-in answer whose user has no id", { accessToken: "a", refreshToken: "r", user: { email: "an@example.vn" } }],
    ["a sign-in answer whose organisation has no id", { accessToken: "a", refreshToken: "r", user: { id: "u-1", email: "e", org: { name: "x" } } }],
  ])("drop %s", (_, answer) => {
    expect(parseSession(answer)).toBeNull();
  });

  it("yield no context for a context answer without a token", async () => {
    const { api } = clientOver(memoryStorage(), () => json(200, { data: { org: org("o-1"), spaces: spaces() } }));
    await expect(api.requestOrgContext("o-1", "access-1")).resolves.toBeNull();
  });
});
