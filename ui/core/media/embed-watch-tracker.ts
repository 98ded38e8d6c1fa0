import { isRecord } from "../contract";
import { COMPLETION_SHARE, REPORT_INTERVAL_MS } from "./native-watch-tracker";
import type { VideoProgress } from "./types";
import type { ViewingSession } from "./viewing-session";

/** The message context the embedded player speaks. */
export const PLAYER_CONTEXT = "player.js";
export const PLAYER_VERSION = "0.0.11";

const SUBSCRIBED_EVENTS = ["play", "timeupdate", "ended"] as const;

export interface PlayerMessage {
  readonly event: string;
  readonly value: unknown;
}

/** The event of a player.js message, or null for anything else. */
export function parsePlayerMessage(data: unknown): PlayerMessage | null {
  let parsed: unknown = data;
  if (typeof data === "string") {
    try {
      parsed = JSON.parse(data);
    } catch {
      return null;
    }
  }
  if (!isRecord(parsed) || parsed.context !== PLAYER_CONTEXT || typeof parsed.event !== "string") return null;
  return { event: parsed.event, value: parsed.value };
}

export interface EmbedFrame {
  /** The origin of the frame's page URL. */
  readonly origin: string;
  /** The frame's window, once it exists. */
  window(): MessageEventSource | null;
  /** Sends a command to the embedded player. */
  post(command: Record<string, unknown>): void;
}

/** Ties the tracker to an iframe showing `url`. */
export function iframeEmbed(frame: () => HTMLIFrameElement | null, url: string): EmbedFrame {
  const origin = new URL(url).origin;
  return {
    origin,
    window: () => frame()?.contentWindow ?? null,
    post(command) {
      const target = frame()?.contentWindow;
      target?.postMessage(JSON.stringify({ context: PLAYER_CONTEXT, version: PLAYER_VERSION, ...command }), origin);
    },
  };
}

function numberIn(value: unknown, name: string): number | null {
  if (!isRecord(value)) return null;
  const member = value[name];
  const number = typeof member === "string" ? Number(member) : member;
  return typeof number === "number" && Number.isFinite(number) ? number : null;
}

/**
 * Watching in the external host's player, driven by its messages. Only messages from the
 * frame's own origin and window count. Watched time between two reports is the distance
 * played, but never more than twice the wall time that passed, so a jump forward is not
 * counted as watching.
 */
export class EmbedWatchTracker {
  private lastReport: { at: number; seconds: number } | null = null;
  private startSent = false;
  private completedOnce = false;
  private readonly progress: Readonly<VideoProgress>;

  constructor(
    private readonly frame: EmbedFrame,
    progress: VideoProgress | undefined,
    private readonly session: ViewingSession | null,
    private readonly now: () => number = Date.now,
  ) {
    this.progress = { ...progress };
  }

  /** Takes one window message; messages of other origins or windows are ignored. */
  handleMessage(event: Pick<MessageEvent, "origin" | "source" | "data">): void {
    const source = this.frame.window();
    if (event.origin !== this.frame.origin || source === null || event.source !== source) return;
    const message = parsePlayerMessage(event.data);
    if (message) this.handle(message);
  }

  private handle({ event, value }: PlayerMessage): void {
    switch (event) {
      case "ready":
        this.ready();
        break;
      case "play":
        this.session?.view();
        break;
      case "ended":
        this.complete();
        break;
      case "timeupdate":
        this.timeUpdate(value);
        break;
      default:
        break;
    }
  }

  private ready(): void {
    SUBSCRIBED_EVENTS.forEach((name, index) => {
      this.frame.post({ method: "addEventListener", value: name, listener: `vt-${name}-${String(index)}` });
    });
    const start = this.progress.startPositionSec ?? 0;
    if (start > 0 && !this.startSent) {
      this.startSent = true;
      this.frame.post({ method: "setCurrentTime", value: start });
    }
  }

  private timeUpdate(value: unknown): void {
    const seconds = numberIn(value, "seconds");
    if (seconds === null) return;
    const duration = numberIn(value, "duration") ?? 0;
    if (duration > 0 && seconds / duration >= COMPLETION_SHARE) this.complete();
    const now = this.now();
    const last = this.lastReport;
    if (last && now - last.at < REPORT_INTERVAL_MS) return;
    const played = last ? Math.max(0, seconds - last.seconds) : 0;
    const watched = last ? Math.min(played, (2 * (now - last.at)) / 1000) : 0;
    this.lastReport = { at: now, seconds };
    this.progress.onProgress?.(Math.round(seconds), Math.round(watched));
  }

  private complete(): void {
    this.session?.complete();
    if (this.completedOnce) return;
    this.completedOnce = true;
    this.progress.onCompleted?.();
  }
}
