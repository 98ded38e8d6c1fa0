import { describe, expect, it, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../core/api";
import { createFakeFetch, json } from "../core/api/testing/fake-fetch";
import { SessionStore } from "../core/session";
import { memoryStorage } from "../core/session/testing/fixtures";
import { EXTRA_SESSION_MEMBERS, USER_VARIANTS } from "../core/session/testing/answer-variants";
import { sendSignInCode } from "./auth-calls";
import { DEVICE } from "./testing/auth-harness";

const BASE = "http://127.0.0.1:9/api/v1";

describe("the sign-in code step", () => {
  it.each(USER_VARIANTS)("gives the session whole for a user with $name", async ({ user, role }) => {
    const answer = { accessToken: "access-1", refreshToken: "refresh-1", user, ...EXTRA_SESSION_MEMBERS };
    const server = createFakeFetch(BASE, () => json(200, { data: answer }));
    onTestFinished(installApiClient(createApiClient({ baseUrl: BASE, session: new SessionStore(memoryStorage()), fetch: server.fetch })));

    await expect(sendSignInCode("an@example.vn", "123456", DEVICE)).resolves.toStrictEqual({ ...answer, user: { ...user, role } });
  });
});
