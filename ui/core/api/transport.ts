import type { SessionStore } from "../session/session-store";

export type FetchFunction = (input: string, init: RequestInit) => Promise<Response>;

/** What the request functions need: where the server is, whose session, and how to send. */
export interface ApiEnvironment {
  /** Absolute API base URL ending in `/api/v1`, without a trailing slash. */
  readonly baseUrl: string;
  readonly session: SessionStore;
  readonly fetch: FetchFunction;
}

export interface RequestOptions {
  /** HTTP method; GET when absent. */
  readonly method?: string;
  /** A JSON value sent as the body; absent means no body. */
  readonly body?: unknown;
  /** A multipart body, sent instead of `body`. */
  readonly formData?: FormData;
  readonly signal?: AbortSignal;
  /**
   * An explicit access token. Its presence matters, not only its value: a present
   * but empty token sends no Authorization header, and any present token turns
   * off renewal and the organisation-context retry.
   */
  readonly token?: string | null;
}

/** The one place that sends HTTP requests to the server. */
export function send(env: ApiEnvironment, path: string, init: RequestInit): Promise<Response> {
  return env.fetch(`${env.baseUrl}${path}`, init);
}

/** Sends a request as the options describe, with the given token; nothing of the answer is interpreted. */
export function sendRaw(
  env: ApiEnvironment,
  path: string,
  options: RequestOptions,
  token: string | null,
): Promise<Response> {
  const headers: Record<string, string> = { Accept: "application/json" };
  const jsonBody = options.formData === undefined && options.body !== undefined;
  if (jsonBody) headers["Content-Type"] = "application/json";
  if (token) headers.Authorization = `Bearer ${token}`;
  const init: RequestInit = {
    method: options.method ?? "GET",
    headers,
    body: options.formData ?? (jsonBody ? JSON.stringify(options.body) : undefined),
  };
  if (options.signal) init.signal = options.signal;
  return send(env, path, init);
}

/** A POST with a JSON body and exactly the given headers, for the calls that bypass the request function. */
export function postJson(
  env: ApiEnvironment,
  path: string,
  body: unknown,
  headers: Record<string, string> = {},
): Promise<Response> {
  return send(env, path, {
    method: "POST",
    headers: { "Content-Type": "application/json", ...headers },
    body: JSON.stringify(body),
  });
}
