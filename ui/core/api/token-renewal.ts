import { isRecord } from "../contract/is-record";
import { parseSessionUser } from "../session/session-shape";
import { storeOrgContext } from "../session/org-context";
import { envelopeData, parseJsonBody } from "./api-error";
import { requestOrgContext } from "./org-context-request";
import { postJson, type ApiEnvironment } from "./transport";

export type RenewAccessToken = () => Promise<string | null>;

interface RefreshResult {
  readonly accessToken: string;
  readonly user: unknown;
}

async function requestRefresh(env: ApiEnvironment, refreshToken: string): Promise<RefreshResult | null> {
  try {
    const response = await postJson(env, "/auth/sessions/refresh", { refreshToken });
    if (!response.ok) return null;
    const data = envelopeData(parseJsonBody(await response.text()));
    if (!isRecord(data)) return null;
    const { accessToken, user } = data;
    return typeof accessToken === "string" && accessToken !== "" ? { accessToken, user } : null;
  } catch {
    return null;
  }
}

async function renewOnce(env: ApiEnvironment, refreshToken: string): Promise<string | null> {
  const result = await requestRefresh(env, refreshToken);
  if (!result) return null;
  // A session replaced meanwhile (signed out, or another user) must not receive this token.
  if (env.session.get()?.refreshToken !== refreshToken) return env.session.get()?.accessToken ?? null;

  env.session.setAccessToken(result.accessToken, parseSessionUser(result.user) ?? undefined);

  // A refreshed token carries no organisation; enter the stored workspace again.
  const space = env.session.getSpace();
  if (space?.mode === "workspace" && space.orgId !== undefined) {
    const context = await requestOrgContext(env, space.orgId, result.accessToken);
    if (context && env.session.get()?.refreshToken === refreshToken) storeOrgContext(env.session, context);
  }
  return env.session.get()?.accessToken ?? null;
}

/**
 * The single-flight renewal: callers that need a new access token while one
 * renewal is running share its result; once it has finished, the next caller
 * starts a new one.
 */
export function createTokenRenewal(env: ApiEnvironment): RenewAccessToken {
  let running: Promise<string | null> | null = null;

  return function renewAccessToken() {
    const refreshToken = env.session.get()?.refreshToken;
    if (!refreshToken) return Promise.resolve(null);
    if (running) return running;
    const renewal = renewOnce(env, refreshToken).finally(() => {
      if (running === renewal) running = null;
    });
    running = renewal;
    return renewal;
  };
}
