import type { FetchFunction } from "../transport";

export interface RecordedRequest {
  readonly method: string;
  /** Path below the base URL, with its query string. */
  readonly path: string;
  readonly headers: Readonly<Record<string, string>>;
  /** Parsed JSON body, the raw text when it is not JSON, undefined without a body. */
  readonly body: unknown;
}

export type FakeRoute = (request: RecordedRequest) => Response | Promise<Response>;

export interface FakeFetch {
  readonly fetch: FetchFunction;
  readonly requests: RecordedRequest[];
  /** Requests to one path, in order. */
  to(path: string): RecordedRequest[];
}

/** An answer in the server's envelope. */
export function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

function readBody(body: RequestInit["body"]): unknown {
  if (body === undefined || body === null) return undefined;
  if (typeof body !== "string") return body;
  try {
    return JSON.parse(body) as unknown;
  } catch {
    return body;
  }
}

/** A fetch double that records every request and answers through `route`; URLs outside `baseUrl` fail. */
export function createFakeFetch(baseUrl: string, route: FakeRoute): FakeFetch {
  const requests: RecordedRequest[] = [];
  const fetch: FetchFunction = async (input, init) => {
    if (!input.startsWith(baseUrl)) throw new TypeError(`unexpected address ${input}`);
    if (init.signal?.aborted) throw new DOMException("The operation was aborted.", "AbortError");
    const request: RecordedRequest = {
      method: init.method ?? "GET",
      path: input.slice(baseUrl.length),
      headers: Object.fromEntries(new Headers(init.headers).entries()),
      body: readBody(init.body),
    };
    requests.push(request);
    return route(request);
  };
  return { fetch, requests, to: (path) => requests.filter((request) => request.path === path) };
}
