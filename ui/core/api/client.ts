import type { ContextAnswer } from "../contract";
import type { SessionStore } from "../session/session-store";
import { requestOrgContext } from "./org-context-request";
import { createApiRequest, createApiRequestText, type ApiRequest, type ApiRequestText } from "./request";
import { createTokenRenewal, type RenewAccessToken } from "./token-renewal";
import type { ApiEnvironment, FetchFunction } from "./transport";
import { createUploadWithProgress, type UploadWithProgress } from "./upload";
import { resolveServerUrl } from "./url";

export interface ApiClientOptions {
  /** Absolute API base URL ending in `/api/v1`; a trailing slash is dropped. */
  readonly baseUrl: string;
  readonly session: SessionStore;
  /** Replaces the runtime's fetch (tests). */
  readonly fetch?: FetchFunction;
  /** Replaces the runtime's XMLHttpRequest for uploads (tests). */
  readonly createXhr?: () => XMLHttpRequest;
}

/** The server calls of one UI, bound to one base URL and one session store. */
export interface ApiClient {
  readonly baseUrl: string;
  readonly apiRequest: ApiRequest;
  readonly apiRequestText: ApiRequestText;
  readonly uploadWithProgress: UploadWithProgress;
  readonly renewAccessToken: RenewAccessToken;
  readonly requestOrgContext: (orgId: string, token: string) => Promise<ContextAnswer | null>;
  readonly resolveServerUrl: (url: string) => string;
}

export function createApiClient(options: ApiClientOptions): ApiClient {
  const env: ApiEnvironment = {
    baseUrl: options.baseUrl.replace(/\/+$/, ""),
    session: options.session,
    // Looked up per call, so a runtime fetch installed later (or a test double) is used.
    fetch: options.fetch ?? ((input, init) => globalThis.fetch(input, init)),
  };
  const renewAccessToken = createTokenRenewal(env);
  return {
    baseUrl: env.baseUrl,
    apiRequest: createApiRequest(env, renewAccessToken),
    apiRequestText: createApiRequestText(env),
    uploadWithProgress: createUploadWithProgress({
      ...env,
      createXhr: options.createXhr ?? (() => new XMLHttpRequest()),
    }),
    renewAccessToken,
    requestOrgContext: (orgId, token) => requestOrgContext(env, orgId, token),
    resolveServerUrl: (url) => resolveServerUrl(url, env.baseUrl),
  };
}
