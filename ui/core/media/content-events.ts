import { apiRequest } from "../api/default-client";
import type { ContentEventBody } from "../contract";

/** POST /analytics/content-events; absent members stay out of the body and failures are ignored. */
export async function postContentEvent(body: ContentEventBody): Promise<void> {
  const sent: Record<string, string> = { eventType: body.eventType, sessionId: body.sessionId };
  if (body.mediaId !== undefined) sent.mediaId = body.mediaId;
  if (body.lectureId !== undefined) sent.lectureId = body.lectureId;
  try {
    await apiRequest("/analytics/content-events", { method: "POST", body: sent });
  } catch {
    // Analytics never disturb the learner.
  }
}
