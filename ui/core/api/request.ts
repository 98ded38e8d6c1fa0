import { MISSING_ORG_CONTEXT_MESSAGE, isRecord } from "../contract";
import { storeOrgContext } from "../session/org-context";
import { singleWorkspace } from "../session/spaces";
import { envelopeData, httpError, isAbortError, networkError, parseJsonBody } from "./api-error";
import { requestOrgContext } from "./org-context-request";
import type { RenewAccessToken } from "./token-renewal";
import { sendRaw, type ApiEnvironment, type RequestOptions } from "./transport";

export type ApiRequest = <T = unknown>(path: string, options?: RequestOptions) => Promise<T>;
export type ApiRequestText = (path: string, options?: RequestOptions) => Promise<string>;

interface Credentials {
  /** The call carried its own `token` option. */
  readonly explicit: boolean;
  readonly token: string | null;
}

function credentialsFor(env: ApiEnvironment, options: RequestOptions): Credentials {
  if (Object.hasOwn(options, "token")) return { explicit: true, token: options.token || null };
  return { explicit: false, token: env.session.get()?.accessToken ?? null };
}

function isCancellation(reason: unknown, signal: AbortSignal | undefined): boolean {
  return signal?.aborted === true || isAbortError(reason);
}

async function demandsOrgContext(response: Response): Promise<boolean> {
  if (response.status !== 403) return false;
  try {
    // A clone, so the body stays readable for the error that may follow.
    const body = parseJsonBody(await response.clone().text());
    return isRecord(body) && body.message === MISSING_ORG_CONTEXT_MESSAGE;
  } catch {
    return false;
  }
}

/**
 * Sends the request, renewing the token once on a 401 and entering the user's
 * single workspace once on a 403 that demands an organisation context.
 */
async function sendWithRecovery(
  env: ApiEnvironment,
  renew: RenewAccessToken,
  path: string,
  options: RequestOptions,
  { explicit, token }: Credentials,
): Promise<Response> {
  let response = await sendRaw(env, path, options, token);
  if (explicit || !token) return response;

  let answeredToken = token;
  if (response.status === 401) {
    const renewed = await renew();
    if (!renewed) {
      env.session.clear();
      return response;
    }
    answeredToken = renewed;
    response = await sendRaw(env, path, options, renewed);
  }

  if (await demandsOrgContext(response)) {
    const user = env.session.get()?.user;
    const workspace = user ? singleWorkspace(user) : null;
    if (user && workspace && user.org?.orgId !== workspace.orgId) {
      const context = await requestOrgContext(env, workspace.orgId, answeredToken);
      if (context) {
        storeOrgContext(env.session, context);
        response = await sendRaw(env, path, options, context.accessToken);
      }
    }
  }
  return response;
}

export function createApiRequest(env: ApiEnvironment, renew: RenewAccessToken): ApiRequest {
  return async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
    let status: number;
    let text: string;
    try {
      const response = await sendWithRecovery(env, renew, path, options, credentialsFor(env, options));
      status = response.status;
      text = await response.text();
    } catch (reason) {
      if (isCancellation(reason, options.signal)) throw reason;
      throw networkError();
    }
    const body = parseJsonBody(text);
    if (status < 200 || status > 299) throw httpError(status, body);
    // The type argument states the shape the caller expects; it is undefined for an answer without data.
    return envelopeData(body) as T;
  };
}

/** Text downloads: one send, no renewal, no context retry; transport failures reach the caller unchanged. */
export function createApiRequestText(env: ApiEnvironment): ApiRequestText {
  return async function apiRequestText(path: string, options: RequestOptions = {}): Promise<string> {
    const response = await sendRaw(env, path, options, credentialsFor(env, options).token);
    const text = await response.text();
    if (!response.ok) throw httpError(response.status, parseJsonBody(text), { code: false });
    return text;
  };
}
