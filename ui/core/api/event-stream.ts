import type { SessionStore } from "../session/session-store";
import { streamOrgId } from "../session/spaces";
import type { RenewAccessToken } from "./token-renewal";

export const INITIAL_BACKOFF_MS = 1000;
export const MAX_BACKOFF_MS = 30000;

/** The parts of an EventSource the stream uses. */
export interface EventSourceLike {
  readonly readyState: number;
  addEventListener(type: string, listener: (event: Event) => void): void;
  close(): void;
}

/** `readyState` of a connection that the client will not retry by itself. */
const CLOSED = 2;

export type ServerEventHandler = (data: unknown) => void;
export type ReconnectHandler = () => void;

export interface EventStreamOptions {
  /** Absolute API base URL; only its scheme and host are used. */
  readonly baseUrl: string;
  readonly session: SessionStore;
  readonly renewAccessToken: RenewAccessToken;
  readonly createSource?: (url: string) => EventSourceLike;
}

interface Target {
  readonly token: string | null;
  readonly orgId: string | null;
}

function parseEventData(raw: unknown): unknown {
  if (typeof raw !== "string") return raw;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return raw;
  }
}

function defaultCreateSource(url: string): EventSourceLike {
  return new EventSource(url);
}

/**
 * The one server-sent-events connection of the UI. It follows the session:
 * a new access token or organisation reopens it, no session closes it, and a
 * connection the server refuses is retried with a growing delay.
 */
export class EventStream {
  private source: EventSourceLike | null = null;
  private target: Target = { token: null, orgId: null };
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private backoff = INITIAL_BACKOFF_MS;
  private readonly handlers = new Map<string, ServerEventHandler[]>();
  private readonly reconnectHandlers: ReconnectHandler[] = [];
  private stopWatching: (() => void) | null = null;
  private readonly createSource: (url: string) => EventSourceLike;

  constructor(private readonly options: EventStreamOptions) {
    this.createSource = options.createSource ?? defaultCreateSource;
  }

  /** Starts following the session; later calls do nothing. */
  start(): void {
    if (this.stopWatching) return;
    this.stopWatching = this.options.session.subscribe(() => {
      this.follow();
    });
    this.follow();
  }

  /** Handlers of one event name, called in registration order with the event's data. */
  subscribe(name: string, handler: ServerEventHandler): () => void {
    let list = this.handlers.get(name);
    if (!list) {
      list = [];
      this.handlers.set(name, list);
      if (this.source) this.listen(this.source, name);
    }
    const entry: ServerEventHandler = (data) => {
      handler(data);
    };
    list.push(entry);
    return () => {
      const current = this.handlers.get(name);
      const index = current?.indexOf(entry) ?? -1;
      if (current && index >= 0) current.splice(index, 1);
    };
  }

  /** Called every time the connection opens, the first time too. */
  onReconnect(handler: ReconnectHandler): () => void {
    const entry: ReconnectHandler = () => {
      handler();
    };
    this.reconnectHandlers.push(entry);
    return () => {
      const index = this.reconnectHandlers.indexOf(entry);
      if (index >= 0) this.reconnectHandlers.splice(index, 1);
    };
  }

  /** The delay before the next reconnect after a refusal. */
  get currentBackoff(): number {
    return this.backoff;
  }

  private currentTarget(): Target {
    const session = this.options.session.get();
    if (!session) return { token: null, orgId: null };
    return {
      token: session.accessToken || null,
      orgId: streamOrgId(session.user, this.options.session.getSpace()),
    };
  }

  private follow(): void {
    const next = this.currentTarget();
    if (next.token === this.target.token && next.orgId === this.target.orgId) return;
    this.closeSource();
    this.cancelReconnect();
    this.backoff = INITIAL_BACKOFF_MS;
    this.target = next;
    if (next.token) this.connect(next);
  }

  private address({ token, orgId }: Target): string {
    const url = new URL("/sse", this.options.baseUrl);
    if (token) url.searchParams.set("token", token);
    if (orgId) url.searchParams.set("orgId", orgId);
    return url.toString();
  }

  private connect(target: Target): void {
    this.target = target;
    let source: EventSourceLike;
    try {
      source = this.createSource(this.address(target));
    } catch {
      // No server-sent-events client in this runtime: stay closed.
      return;
    }
    this.source = source;
    source.addEventListener("open", () => {
      if (this.source !== source) return;
      this.backoff = INITIAL_BACKOFF_MS;
      for (const handler of [...this.reconnectHandlers]) handler();
    });
    source.addEventListener("error", () => {
      if (this.source !== source || source.readyState !== CLOSED) return;
      this.refused(target);
    });
    for (const name of this.handlers.keys()) this.listen(source, name);
  }

  private listen(source: EventSourceLike, name: string): void {
    source.addEventListener(name, (event) => {
      if (this.source !== source) return;
      const data = parseEventData((event as MessageEvent<unknown>).data);
      for (const handler of [...(this.handlers.get(name) ?? [])]) handler(data);
    });
  }

  /** The server closed the connection for good: retry after the back-off, which then doubles. */
  private refused(target: Target): void {
    this.closeSource();
    if (this.currentTarget().token !== target.token) return;
    const delay = this.backoff;
    this.backoff = Math.min(this.backoff * 2, MAX_BACKOFF_MS);
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      void this.retry(target.token);
    }, delay);
  }

  private async retry(refusedToken: string | null): Promise<void> {
    const current = this.currentTarget();
    if (!current.token) return;
    if (current.token !== refusedToken) {
      this.connect(current);
      return;
    }
    const renewed = await this.options.renewAccessToken();
    // A renewal that changed the session has reconnected already through `follow`.
    const after = this.currentTarget();
    if (!renewed || !after.token || this.source || this.reconnectTimer) return;
    if (after.token === this.target.token && after.orgId === this.target.orgId) this.connect(after);
  }

  private closeSource(): void {
    this.source?.close();
    this.source = null;
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }
}
