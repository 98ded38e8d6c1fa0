import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ContentEventBody } from "../contract";
import { NativeWatchTracker, type TrackedMedia } from "./native-watch-tracker";
import { ViewingSession } from "./viewing-session";

/** A stand-in element whose state the steps set before raising the tracker's events. */
class FakeMedia implements TrackedMedia {
  currentTime = 0;
  duration = 600;
  paused = true;
  playbackRate = 1;
  ended = false;
}

function setup(options: { start?: number; duration?: number; withProgress?: boolean } = {}) {
  const media = new FakeMedia();
  media.duration = options.duration ?? 600;
  const reports: [number, number][] = [];
  const completed = vi.fn();
  const events: ContentEventBody[] = [];
  const session = new ViewingSession({ mediaId: "m1", lectureId: "l1" }, (body) => events.push(body), "s-1");
  const tracker = new NativeWatchTracker(
    media,
    options.withProgress === false
      ? undefined
      : {
          startPositionSec: options.start,
          onProgress: (position, watched) => reports.push([position, watched]),
          onCompleted: completed,
        },
    session,
  );
  /** Plays from the current position to `to` in steps of `step` seconds, letting real time pass alike. */
  const playTo = (to: number, step = 1) => {
    media.paused = false;
    while (media.currentTime < to) {
      const next = Math.min(to, media.currentTime + step);
      vi.advanceTimersByTime(((next - media.currentTime) * 1000) / media.playbackRate);
      media.currentTime = next;
      tracker.timeUpdate();
    }
  };
  const play = () => {
    media.paused = false;
    tracker.play();
  };
  const seek = (to: number) => {
    tracker.seeking();
    media.currentTime = to;
    tracker.timeUpdate();
  };
  const pause = () => {
    media.paused = true;
    tracker.pause();
  };
  return { media, tracker, reports, completed, events, playTo, play, seek, pause };
}

describe("NativeWatchTracker", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("counts continuous playback and reports at most once per 10 s", () => {
    const t = setup();
    t.play();
    t.playTo(25, 0.25);
    // Reports at the first time updates at or past 10 s and 20 s of wall time.
    expect(t.reports).toEqual([
      [10, 10],
      [20, 10],
    ]);
    t.pause();
    expect(t.reports.at(-1)).toEqual([25, 5]);
  });

  it("adds nothing for a seek; playing on from there counts again", () => {
    const t = setup();
    t.play();
    t.playTo(10);
    t.seek(300);
    t.playTo(312);
    t.pause();
    const watched = t.reports.reduce((sum, [, seconds]) => sum + seconds, 0);
    expect(watched).toBe(22);
    expect(t.reports.at(-1)?.[0]).toBe(312);
  });

  it.each([
    { rate: 1, step: 2, counted: true },
    { rate: 1, step: 2.5, counted: false },
    { rate: 0.5, step: 2, counted: true },
    { rate: 0.5, step: 2.5, counted: false },
    { rate: 2, step: 4, counted: true },
    { rate: 2, step: 4.5, counted: false },
  ])("at rate $rate a step of $step s counts: $counted", ({ rate, step, counted }) => {
    const t = setup();
    t.media.playbackRate = rate;
    t.play();
    t.media.currentTime = step;
    t.tracker.timeUpdate();
    t.pause();
    expect(t.reports).toEqual(counted ? [[step, step]] : []);
  });

  it("ignores backward steps and steps while paused", () => {
    const t = setup();
    t.play();
    t.playTo(5);
    t.media.currentTime = 3;
    t.tracker.timeUpdate();
    t.media.paused = true;
    t.media.currentTime = 4;
    t.tracker.timeUpdate();
    t.tracker.pause();
    expect(t.reports).toEqual([[4, 5]]);
  });

  it("sends nothing on a pause after less than half a second of new watching", () => {
    const t = setup();
    t.play();
    t.playTo(0.4, 0.2);
    t.pause();
    expect(t.reports).toEqual([]);
    // The fraction is kept for the next report.
    t.playTo(1.2, 0.2);
    t.pause();
    expect(t.reports).toEqual([[1, 1]]);
  });

  it("completes once at 80 % and sends video_view and video_completed once each", () => {
    const t = setup({ duration: 100 });
    t.play();
    t.playTo(79);
    expect(t.completed).not.toHaveBeenCalled();
    t.playTo(81);
    t.pause();
    t.play();
    t.playTo(100);
    t.media.ended = true;
    t.tracker.ended();
    expect(t.completed).toHaveBeenCalledTimes(1);
    expect(t.events.map((event) => event.eventType)).toEqual(["video_view", "video_completed"]);
    expect(t.events[0]).toEqual({ eventType: "video_view", mediaId: "m1", lectureId: "l1", sessionId: "s-1" });
  });

  it("stores position 0 at the end, keeping the watched seconds, despite the pause and time update before it", () => {
    const t = setup({ duration: 30 });
    t.play();
    t.playTo(29);
    expect(t.reports).toEqual([
      [10, 10],
      [20, 10],
    ]);
    // What an element raises at its end: ended is already true for the last time update (10 s
    // after the previous report) and for the pause.
    t.media.ended = true;
    t.media.currentTime = 30;
    vi.advanceTimersByTime(1000);
    t.tracker.timeUpdate();
    t.pause();
    t.tracker.ended();
    t.tracker.leave();
    expect(t.reports.slice(2)).toEqual([[0, 10]]);
  });

  it("reports the position when it goes away, and seeks to the saved start at most a second before the end", () => {
    const t = setup({ start: 180 });
    t.tracker.loadedMetadata();
    expect(t.media.currentTime).toBe(180);
    t.play();
    t.playTo(185);
    t.tracker.leave();
    expect(t.reports).toEqual([[185, 5]]);

    const late = setup({ start: 700 });
    late.tracker.loadedMetadata();
    expect(late.media.currentTime).toBe(599);
  });

  it("does nothing without progress callbacks but still counts the viewing", () => {
    const t = setup({ withProgress: false });
    t.play();
    t.playTo(12);
    t.pause();
    expect(t.events.map((event) => event.eventType)).toEqual(["video_view"]);
  });
});
