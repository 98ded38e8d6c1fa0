import type { Clock, ServerSettings } from '../config';
import type { Db } from '../db/connection';
import type { EventHub } from './event-hub';
import type { Mailer } from './outbox';

/** Everything a route needs, created once per server. */
export interface AppContext {
  db: Db;
  settings: ServerSettings;
  clock: Clock;
  hub: EventHub;
  mailer: Mailer;
  nowIso(): string;
}
