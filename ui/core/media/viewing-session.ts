import type { ContentEventBody } from "../contract";
import { postContentEvent } from "./content-events";
import type { VideoTracking } from "./types";

type RandomSource = Pick<Crypto, "getRandomValues"> & { randomUUID?: () => string };

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

/** A random UUID, or "fallback-{time in base 36}-{12 random base-36 characters}" where the platform has none. */
export function newViewingSessionId(
  random: RandomSource = globalThis.crypto,
  now: () => number = Date.now,
): string {
  if (typeof random.randomUUID === "function") return random.randomUUID();
  const bytes = random.getRandomValues(new Uint8Array(12));
  const tail = Array.from(bytes, (byte) => BASE36[byte % 36]).join("");
  return `fallback-${now().toString(36)}-${tail}`;
}

/**
 * One viewing of one video for one analytics target: `video_view` and `video_completed`
 * are each sent at most once.
 */
export class ViewingSession {
  readonly id: string;
  private viewed = false;
  private completed = false;

  constructor(
    private readonly tracking: VideoTracking,
    private readonly send: (body: ContentEventBody) => unknown = postContentEvent,
    id: string = newViewingSessionId(),
  ) {
    this.id = id;
  }

  view(): void {
    if (this.viewed) return;
    this.viewed = true;
    this.emit("video_view");
  }

  complete(): void {
    if (this.completed) return;
    this.completed = true;
    this.emit("video_completed");
  }

  private emit(eventType: "video_view" | "video_completed"): void {
    const body: ContentEventBody = { eventType, mediaId: this.tracking.mediaId, sessionId: this.id };
    if (this.tracking.lectureId) body.lectureId = this.tracking.lectureId;
    void this.send(body);
  }
}
