import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ContentEventBody } from "../contract";
import { EmbedWatchTracker, PLAYER_CONTEXT, PLAYER_VERSION, type EmbedFrame } from "./embed-watch-tracker";
import { ViewingSession } from "./viewing-session";

const ORIGIN = "https://video.example";
const frameWindow = { name: "frame" } as unknown as MessageEventSource;
const otherWindow = { name: "other" } as unknown as MessageEventSource;

function setup(start = 0) {
  const posted: Record<string, unknown>[] = [];
  const frame: EmbedFrame = { origin: ORIGIN, window: () => frameWindow, post: (command) => posted.push(command) };
  const reports: [number, number][] = [];
  const completed = vi.fn();
  const events: ContentEventBody[] = [];
  const session = new ViewingSession({ mediaId: "m1" }, (body) => events.push(body), "s-1");
  const tracker = new EmbedWatchTracker(
    frame,
    { startPositionSec: start, onProgress: (p, w) => reports.push([p, w]), onCompleted: completed },
    session,
  );
  const send = (event: string, value?: unknown, from: { origin?: string; source?: MessageEventSource } = {}) => {
    tracker.handleMessage({
      origin: from.origin ?? ORIGIN,
      source: from.source ?? frameWindow,
      data: JSON.stringify({ context: PLAYER_CONTEXT, version: PLAYER_VERSION, event, value }),
    });
  };
  const time = (seconds: number, duration = 600) => {
    send("timeupdate", { seconds, duration });
  };
  return { tracker, posted, reports, completed, events, send, time };
}

describe("EmbedWatchTracker", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("subscribes on ready and asks once for the start position", () => {
    const t = setup(42);
    t.send("ready");
    t.send("ready");
    expect(t.posted.filter((command) => command.method === "addEventListener").map((command) => command.value)).toEqual([
      "play",
      "timeupdate",
      "ended",
      "play",
      "timeupdate",
      "ended",
    ]);
    expect(t.posted.filter((command) => command.method === "setCurrentTime")).toEqual([{ method: "setCurrentTime", value: 42 }]);
  });

  it.each([
    { case: "another origin, the frame's window", origin: "https://evil.example", source: frameWindow },
    { case: "the frame's origin, another window", origin: ORIGIN, source: otherWindow },
  ])("ignores messages from $case", ({ origin, source }) => {
    const t = setup(42);
    t.send("ready", undefined, { origin, source });
    t.send("play", undefined, { origin, source });
    t.send("timeupdate", { seconds: 590, duration: 600 }, { origin, source });
    t.send("ended", undefined, { origin, source });
    expect(t.posted).toEqual([]);
    expect(t.events).toEqual([]);
    expect(t.reports).toEqual([]);
    expect(t.completed).not.toHaveBeenCalled();
  });

  it("ignores messages of other contexts and broken ones", () => {
    const t = setup();
    for (const data of [
      "not json",
      JSON.stringify({ context: "other", event: "play" }),
      { context: PLAYER_CONTEXT, value: { seconds: 1 } },
      null,
    ]) {
      t.tracker.handleMessage({ origin: ORIGIN, source: frameWindow, data });
    }
    expect(t.events).toEqual([]);
    // A message given as an object rather than JSON text counts as well.
    t.tracker.handleMessage({ origin: ORIGIN, source: frameWindow, data: { context: PLAYER_CONTEXT, event: "play" } });
    expect(t.events).toHaveLength(1);
  });

  it("reports at most every 10 s, counting played time up to twice the wall time", () => {
    const t = setup();
    t.time(0);
    vi.advanceTimersByTime(5000);
    t.time(5);
    vi.advanceTimersByTime(5000);
    t.time(10);
    // A jump forward: 12 s of wall time pass before the next report, so at most 24 s count.
    vi.advanceTimersByTime(2000);
    t.time(300);
    vi.advanceTimersByTime(10_000);
    t.time(310);
    // Backward: nothing watched.
    vi.advanceTimersByTime(10_000);
    t.time(100);
    expect(t.reports).toEqual([
      [0, 0],
      [10, 10],
      [310, 24],
      [100, 0],
    ]);
  });

  it("sends video_view and completes once at 80 % or at the end", () => {
    const t = setup();
    t.send("play");
    t.send("play");
    t.time(470, 600);
    expect(t.completed).not.toHaveBeenCalled();
    t.time(480, 600);
    t.send("ended");
    expect(t.completed).toHaveBeenCalledTimes(1);
    expect(t.events.map((event) => event.eventType)).toEqual(["video_view", "video_completed"]);
  });
});
