import type { EventSourceLike } from "../event-stream";

/** An EventSource double whose connections the test opens, feeds and refuses. */
export class FakeEventSource extends EventTarget implements EventSourceLike {
  readyState = 0;
  closed = false;

  constructor(readonly url: string) {
    super();
  }

  get params(): { token: string | null; orgId: string | null } {
    const search = new URL(this.url).searchParams;
    return { token: search.get("token"), orgId: search.get("orgId") };
  }

  close(): void {
    this.closed = true;
    this.readyState = 2;
  }

  open(): void {
    this.readyState = 1;
    this.dispatchEvent(new Event("open"));
  }

  emit(name: string, data: string): void {
    this.dispatchEvent(new MessageEvent(name, { data }));
  }

  /** The server refused the connection: the client gives up on it. */
  refuse(): void {
    this.readyState = 2;
    this.dispatchEvent(new Event("error"));
  }

  /** A dropped connection that the client retries by itself. */
  drop(): void {
    this.readyState = 0;
    this.dispatchEvent(new Event("error"));
  }
}

export function fakeEventSources() {
  const created: FakeEventSource[] = [];
  return {
    created,
    create: (url: string) => {
      const source = new FakeEventSource(url);
      created.push(source);
      return source;
    },
    /** The newest connection that is not closed. */
    get live(): FakeEventSource | undefined {
      return created.filter((source) => !source.closed).at(-1);
    },
  };
}
