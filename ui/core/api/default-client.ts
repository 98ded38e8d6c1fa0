import { appConfig } from "../config";
import { sessionStore } from "../session/session-store";
import { createApiClient, type ApiClient } from "./client";
import { EventStream } from "./event-stream";
import type { RequestOptions } from "./transport";

let client: ApiClient | null = null;
let stream: EventStream | null = null;

/** The client of the running UI: the built-in API base URL and the shared session store. */
export function defaultApiClient(): ApiClient {
  client ??= createApiClient({ baseUrl: appConfig.apiBaseUrl, session: sessionStore });
  return client;
}

/**
 * Replaces the client behind the module-level request functions, e.g. to point
 * a test at a server on another address. Returns the function that puts the
 * previous one back.
 */
export function installApiClient(replacement: ApiClient): () => void {
  const previous = client;
  client = replacement;
  return () => {
    client = previous;
  };
}

/** The event stream of the running UI, following the shared session store. */
export function defaultEventStream(): EventStream {
  stream ??= new EventStream({
    baseUrl: appConfig.apiBaseUrl,
    session: sessionStore,
    renewAccessToken: () => defaultApiClient().renewAccessToken(),
  });
  return stream;
}

export function apiRequest<T = unknown>(path: string, options?: RequestOptions): Promise<T> {
  return defaultApiClient().apiRequest<T>(path, options);
}

export function apiRequestText(path: string, options?: RequestOptions): Promise<string> {
  return defaultApiClient().apiRequestText(path, options);
}

export function uploadWithProgress<T = unknown>(
  path: string,
  form: FormData,
  onProgress: (percent: number) => void,
  signal?: AbortSignal,
): Promise<T> {
  return defaultApiClient().uploadWithProgress<T>(path, form, onProgress, signal);
}

export function renewAccessToken(): Promise<string | null> {
  return defaultApiClient().renewAccessToken();
}

export function requestOrgContext(orgId: string, token: string) {
  return defaultApiClient().requestOrgContext(orgId, token);
}

export function resolveServerUrl(url: string): string {
  return defaultApiClient().resolveServerUrl(url);
}
