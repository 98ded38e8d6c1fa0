import type { VideoProgress } from "./types";
import type { ViewingSession } from "./viewing-session";

/** What the tracker reads from the video element. */
export type TrackedMedia = Pick<HTMLMediaElement, "currentTime" | "duration" | "paused" | "playbackRate" | "ended">;

export const REPORT_INTERVAL_MS = 10_000;
export const COMPLETION_SHARE = 0.8;

/**
 * Watched time and position of the in-app player, driven by the element's events. Only
 * continuous playback counts as watched; reports go out at most every ten seconds, on
 * pause, at the end (position 0) and when the player goes away. The callbacks are the
 * ones given at creation, so a late report still reaches this player's own receiver.
 */
export class NativeWatchTracker {
  private watched = 0;
  private lastReportAt: number;
  private lastPosition: number | null = null;
  private completedOnce = false;
  private readonly progress: Readonly<VideoProgress>;

  constructor(
    private readonly media: TrackedMedia,
    progress: VideoProgress | undefined,
    private readonly session: ViewingSession | null,
    private readonly now: () => number = Date.now,
  ) {
    this.progress = { ...progress };
    this.lastReportAt = now();
  }

  loadedMetadata(): void {
    const start = this.progress.startPositionSec ?? 0;
    const duration = this.media.duration;
    if (start > 0 && Number.isFinite(duration)) this.media.currentTime = Math.max(0, Math.min(start, duration - 1));
  }

  play(): void {
    this.session?.view();
    this.lastPosition = this.media.currentTime;
  }

  timeUpdate(): void {
    const position = this.media.currentTime;
    if (this.lastPosition !== null && !this.media.paused) {
      const step = position - this.lastPosition;
      if (step > 0 && step <= 2 * Math.max(1, this.media.playbackRate)) this.watched += step;
    }
    this.lastPosition = position;
    const duration = this.media.duration;
    if (duration > 0 && position / duration >= COMPLETION_SHARE) this.complete();
    if (this.now() - this.lastReportAt >= REPORT_INTERVAL_MS) this.report(position);
  }

  seeking(): void {
    this.lastPosition = null;
  }

  pause(): void {
    this.report(this.media.currentTime);
  }

  ended(): void {
    this.complete();
    this.report(0, true);
  }

  /** The player goes away (another item, another page). */
  leave(): void {
    this.report(this.media.currentTime);
  }

  private complete(): void {
    this.session?.complete();
    if (this.completedOnce) return;
    this.completedOnce = true;
    this.progress.onCompleted?.();
  }

  private report(position: number, forced = false): void {
    const onProgress = this.progress.onProgress;
    if (!onProgress) return;
    // Once the element has ended only the end report counts: the pause and time update that
    // come with the end would otherwise store the end position over the reset to 0.
    if (this.media.ended && !forced) return;
    const whole = Math.max(0, Math.round(this.watched));
    if (whole === 0 && !forced) return;
    this.watched -= whole;
    this.lastReportAt = this.now();
    onProgress(Math.round(position), whole);
  }
}

/** Drives `tracker` from the element's events until the returned function is called. */
export function trackElement(video: HTMLMediaElement, tracker: NativeWatchTracker): () => void {
  const handlers: [string, () => void][] = [
    ["loadedmetadata", () => {
      tracker.loadedMetadata();
    }],
    ["play", () => {
      tracker.play();
    }],
    ["timeupdate", () => {
      tracker.timeUpdate();
    }],
    ["seeking", () => {
      tracker.seeking();
    }],
    ["pause", () => {
      tracker.pause();
    }],
    ["ended", () => {
      tracker.ended();
    }],
  ];
  for (const [name, handler] of handlers) video.addEventListener(name, handler);
  return () => {
    for (const [name, handler] of handlers) video.removeEventListener(name, handler);
  };
}
