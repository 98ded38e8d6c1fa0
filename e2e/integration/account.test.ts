// The account calls against the real dev server over HTTP: a wrong current password is a
// 401 that the request function answers by renewing the token once and sending again; the
// user stays signed in and the form shows the refusal.

import { afterAll, beforeAll, describe, expect, it, onTestFinished } from "vitest";

import { createApiClient } from "../../ui/core/api/client.ts";
import { installApiClient } from "../../ui/core/api/default-client.ts";
import { SessionStore } from "../../ui/core/session/session-store.ts";
import type { Session } from "../../ui/core/session/types.ts";
import { changePassword } from "../../ui/auth/account-calls.ts";
import { passwordChangeFailure } from "../../ui/auth/failure-texts.ts";

import { MemoryStorage, PASSWORD, startDevServer, type RunningServer } from "./support/dev-server.ts";

const DEVICE = { deviceType: "desktop", deviceName: "Integration test", deviceId: "8d3a4c1e-2f6b-4e9d-b7a1-5c0e9f2d4b36" };

let server: RunningServer;
let origin: string;
const calls: string[] = [];

const recordingFetch: typeof fetch = (input, init) => {
  const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
  calls.push(`${init?.method ?? "GET"} ${new URL(url).pathname}`);
  return fetch(input, init);
};

async function post(path: string, body: unknown): Promise<Response> {
  return fetch(`${origin}/api/v1${path}`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
}

async function signInAs(email: string): Promise<Session> {
  expect((await post("/auth/sessions", { email, password: PASSWORD, ...DEVICE })).status).toBe(200);
  const outbox = (await (await fetch(`${origin}/api/v1/dev/outbox?to=${encodeURIComponent(email)}`)).json()) as {
    data: { body: string }[];
  };
  const otp = /\b(\d{6})\b/.exec(outbox.data[0]?.body ?? "")?.[1];
  return ((await (await post("/auth/sessions/verify-otp", { email, otp, ...DEVICE })).json()) as { data: Session }).data;
}

/** Puts a client over `session` behind the UI's request function for the running test. */
function signedInClient(session: Session): SessionStore {
  const store = new SessionStore(new MemoryStorage());
  store.set(session);
  onTestFinished(installApiClient(createApiClient({ baseUrl: `${origin}/api/v1`, session: store, fetch: recordingFetch })));
  calls.length = 0;
  return store;
}

beforeAll(async () => {
  server = await startDevServer("veltrane-account-");
  origin = server.origin;
});

afterAll(async () => {
  await server.close();
});

describe("password change against the server", () => {
  it("a wrong current password renews once, leaves the user signed in and reads as a wrong password", async () => {
    const store = signedInClient(await signInAs("gv.xem@veltrane.test"));
    const failure = await changePassword({ currentPassword: "not-my-password", newPassword: "Brand-New-2026" }).then(
      () => null,
      (error: unknown) => error,
    );

    expect(passwordChangeFailure(failure)).toBe("Mật khẩu hiện tại không đúng.");
    expect(calls).toEqual(["POST /api/v1/auth/me/password", "POST /api/v1/auth/sessions/refresh", "POST /api/v1/auth/me/password"]);
    expect(store.get()?.user.email).toBe("gv.xem@veltrane.test");
    // The renewed token still works: nothing was revoked.
    const me = await fetch(`${origin}/api/v1/me`, { headers: { Authorization: `Bearer ${store.get()?.accessToken ?? ""}` } });
    expect(me.status).toBe(200);
  });

  it("the right current password ends the session on the server", async () => {
    const session = await signInAs("hv.binh@veltrane.test");
    signedInClient(session);
    await changePassword({ currentPassword: PASSWORD, newPassword: "Brand-New-2026" });
    const refresh = await post("/auth/sessions/refresh", { refreshToken: session.refreshToken });
    expect(refresh.status).toBe(401);
  });
});
