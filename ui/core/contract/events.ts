import { z } from 'zod';
import { sessionRoleSchema } from './enums';

/** Pushed to a user's open streams when one of their memberships changes. */
export const membershipChangedEventSchema = z.object({
  orgId: z.string(),
  action: z.string(),
  role: sessionRoleSchema.optional(),
});
export type MembershipChangedEvent = z.infer<typeof membershipChangedEventSchema>;

export const MEMBERSHIP_ACTIONS = ['added', 'removed', 'updated'] as const;
export type MembershipAction = (typeof MEMBERSHIP_ACTIONS)[number];

/** Pushed when a notification reaches the user. */
export const notificationNewEventSchema = z
  .object({
    title: z.string(),
    body: z.string().nullable(),
    actionUrl: z.string().nullable(),
  })
  .passthrough();
export type NotificationNewEvent = z.infer<typeof notificationNewEventSchema>;

/** Event names of the stream at /sse and the data each carries. */
export interface ServerEventMap {
  'membership:changed': MembershipChangedEvent;
  'notification.new': NotificationNewEvent;
}
export type ServerEventName = keyof ServerEventMap;
