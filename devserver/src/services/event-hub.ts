import type { ServerEventMap, ServerEventName } from '../../../ui/core/contract';

/** One open event stream, as the hub sees it. */
export interface StreamClient {
  readonly userId: string;
  readonly sessionId: string;
  readonly orgId: string | null;
  send(event: string, data: unknown): void;
  close(): void;
}

/** Keeps the open event streams and delivers named events to the streams of a user. */
export class EventHub {
  private readonly byUser = new Map<string, Set<StreamClient>>();

  add(client: StreamClient): void {
    let set = this.byUser.get(client.userId);
    if (!set) {
      set = new Set();
      this.byUser.set(client.userId, set);
    }
    set.add(client);
  }

  remove(client: StreamClient): void {
    const set = this.byUser.get(client.userId);
    if (!set) return;
    set.delete(client);
    if (set.size === 0) this.byUser.delete(client.userId);
  }

  publishToUser<E extends ServerEventName>(userId: string, event: E, data: ServerEventMap[E]): number {
    const set = this.byUser.get(userId);
    if (!set) return 0;
    for (const client of set) client.send(event, data);
    return set.size;
  }

  streamsOf(userId: string): number {
    return this.byUser.get(userId)?.size ?? 0;
  }

  closeSession(sessionId: string): void {
    for (const set of [...this.byUser.values()]) {
      for (const client of [...set]) if (client.sessionId === sessionId) client.close();
    }
  }

  closeAll(): void {
    for (const set of [...this.byUser.values()]) for (const client of [...set]) client.close();
  }
}
