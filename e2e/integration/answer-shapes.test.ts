// The stand-in server's real answers about the signed-in user read by the client's own
// readers: sign-in, renewal and context answers are kept whole (only the role is the
// client's), and a stored session comes back unchanged at the next start.

import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { readContextAnswer } from "../../ui/core/session/org-context.ts";
import { parseSession, parseSessionUser } from "../../ui/core/session/session-shape.ts";
import { SESSION_KEYS, SessionStore } from "../../ui/core/session/session-store.ts";

import { MemoryStorage, PASSWORD, startDevServer, type RunningServer } from "./support/dev-server.ts";

const DEVICE = { deviceType: "desktop", deviceName: "Integration test", deviceId: "0e9f7a52-2c55-4d9c-9f0a-8d0f3b6a4c21" };

let server: RunningServer;
let origin: string;

beforeAll(async () => {
  server = await startDevServer("veltrane-shapes-");
  origin = server.origin;
});

afterAll(async () => {
  await server.close();
});

async function post(path: string, body: unknown, token?: string): Promise<unknown> {
  const response = await fetch(`${origin}/api/v1${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(body),
  });
  expect(response.status).toBe(200);
  return ((await response.json()) as { data: unknown }).data;
}

async function signIn(email: string): Promise<Record<string, unknown>> {
  await post("/auth/sessions", { email, password: PASSWORD, ...DEVICE });
  const outbox = (await (await fetch(`${origin}/api/v1/dev/outbox?to=${encodeURIComponent(email)}`)).json()) as {
    data: { body: string }[];
  };
  const otp = /\b(\d{6})\b/.exec(outbox.data[0]?.body ?? "")?.[1];
  return (await post("/auth/sessions/verify-otp", { email, otp, ...DEVICE })) as Record<string, unknown>;
}

describe.each([
  ["a platform administrator", "admin@veltrane.test"],
  ["an organisation owner", "chu.saomai@veltrane.test"],
  ["a teacher who also learns", "gv.sua@veltrane.test"],
  ["a student", "hv.an@veltrane.test"],
  ["a user without any organisation", "nguoidung@veltrane.test"],
])("the answers for %s", (_, email) => {
  it("are read whole, and the session survives a restart unchanged", async () => {
    const answer = await signIn(email);
    const session = parseSession(answer);
    // The server derives the role the same way, so nothing at all changes.
    expect(session).toStrictEqual(answer);
    if (!session) return;

    const storage = new MemoryStorage();
    storage.setItem(SESSION_KEYS.session, JSON.stringify(answer));
    expect(new SessionStore(storage).get()).toStrictEqual(answer);

    const renewed = (await post("/auth/sessions/refresh", { refreshToken: session.refreshToken })) as { user?: unknown };
    expect(parseSessionUser(renewed.user)).toStrictEqual(renewed.user);

    for (const entry of session.user.spaces?.workspaces ?? []) {
      const context = await post("/auth/context", { orgId: entry.orgId }, session.accessToken);
      expect(readContextAnswer(context)).toStrictEqual(context);
    }
  });
});
