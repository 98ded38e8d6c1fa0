export interface StreamEvent {
  event: string;
  data: unknown;
}

/** A minimal event-stream reader over fetch, recording named events and comment lines. */
export class EventStreamReader {
  readonly events: StreamEvent[] = [];
  readonly comments: string[] = [];
  private waiters: (() => void)[] = [];
  private ended = false;

  private constructor(private readonly abort: AbortController) {}

  static async open(url: string): Promise<{ status: number; headers: Headers; reader: EventStreamReader | null }> {
    const abort = new AbortController();
    const response = await fetch(url, { headers: { Accept: 'text/event-stream' }, signal: abort.signal });
    if (response.status !== 200 || !response.body) {
      await response.body?.cancel();
      return { status: response.status, headers: response.headers, reader: null };
    }
    const reader = new EventStreamReader(abort);
    void reader.pump(response.body);
    return { status: response.status, headers: response.headers, reader };
  }

  private async pump(body: ReadableStream<Uint8Array>): Promise<void> {
    const decoder = new TextDecoder();
    let buffer = '';
    try {
      for await (const chunk of body) {
        buffer += decoder.decode(chunk, { stream: true });
        let end = buffer.indexOf('\n\n');
        while (end >= 0) {
          this.parseBlock(buffer.slice(0, end));
          buffer = buffer.slice(end + 2);
          end = buffer.indexOf('\n\n');
        }
        this.wake();
      }
    } catch {
      // aborted by close()
    }
    this.ended = true;
    this.wake();
  }

  private parseBlock(block: string): void {
    let event = 'message';
    const data: string[] = [];
    for (const line of block.split('\n')) {
      if (line.startsWith(':')) this.comments.push(line.slice(1).trim());
      else if (line.startsWith('event:')) event = line.slice(6).trim();
      else if (line.startsWith('data:')) data.push(line.slice(5).trimStart());
    }
    if (data.length > 0) this.events.push({ event, data: JSON.parse(data.join('\n')) as unknown });
  }

  private wake(): void {
    const waiters = this.waiters;
    this.waiters = [];
    for (const wake of waiters) wake();
  }

  /** Resolves when `ready` holds; rejects if the stream ends first. */
  async until<T>(ready: () => T | undefined, what: string): Promise<T> {
    for (;;) {
      const value = ready();
      if (value !== undefined) return value;
      if (this.ended) throw new Error(`stream ended before ${what}`);
      await new Promise<void>((resolve) => this.waiters.push(resolve));
    }
  }

  nextEvent(name: string, after = 0): Promise<StreamEvent> {
    return this.until(() => this.events.slice(after).find((e) => e.event === name), `event ${name}`);
  }

  async closedByServer(): Promise<void> {
    await this.until(() => (this.ended ? true : undefined), 'the end of the stream');
  }

  close(): void {
    this.abort.abort();
  }
}
