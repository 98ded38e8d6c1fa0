import { useEffect, useEffectEvent } from "react";
import { EmbedWatchTracker, iframeEmbed } from "./embed-watch-tracker";
import { NativeWatchTracker, trackElement } from "./native-watch-tracker";
import type { VideoProgress, VideoTracking } from "./types";
import { ViewingSession } from "./viewing-session";

function sessionFor(url: string | undefined, mediaId: string | undefined, lectureId: string | undefined) {
  if (!url || !mediaId) return null;
  return new ViewingSession(lectureId ? { mediaId, lectureId } : { mediaId });
}

/**
 * Tracks watching in the in-app player. A new tracker (with a fresh viewing session) starts
 * for every URL and analytics target; it keeps the progress callbacks it was started with.
 * Call this before attaching the source, so the report made when the player goes away reads
 * the position before the element is reset.
 */
export function useNativeWatchTracking(
  video: HTMLVideoElement | null,
  url: string | undefined,
  tracking: VideoTracking | undefined,
  progress: VideoProgress | undefined,
): void {
  const currentProgress = useEffectEvent(() => progress);
  const mediaId = tracking?.mediaId;
  const lectureId = tracking?.lectureId;
  useEffect(() => {
    if (!video || !url) return undefined;
    const tracker = new NativeWatchTracker(video, currentProgress(), sessionFor(url, mediaId, lectureId));
    const detach = trackElement(video, tracker);
    return () => {
      detach();
      tracker.leave();
    };
  }, [video, url, mediaId, lectureId]);
}

/** Tracks watching in the external host's player shown in `frame`. */
export function useEmbedWatchTracking(
  frame: HTMLIFrameElement | null,
  url: string,
  tracking: VideoTracking | undefined,
  progress: VideoProgress | undefined,
): void {
  const currentProgress = useEffectEvent(() => progress);
  const mediaId = tracking?.mediaId;
  const lectureId = tracking?.lectureId;
  useEffect(() => {
    if (!frame) return undefined;
    let embed;
    try {
      embed = iframeEmbed(() => frame, url);
    } catch {
      return undefined;
    }
    const tracker = new EmbedWatchTracker(embed, currentProgress(), sessionFor(url, mediaId, lectureId));
    const onMessage = (event: MessageEvent) => {
      tracker.handleMessage(event);
    };
    window.addEventListener("message", onMessage);
    return () => {
      window.removeEventListener("message", onMessage);
    };
  }, [frame, url, mediaId, lectureId]);
}
