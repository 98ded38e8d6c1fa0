import { useState } from "react";
import type { VideoProgress, VideoTracking } from "./types";
import { useEmbedWatchTracking } from "./use-watch-tracking";
import { VideoBox } from "./video-player";

export const EMBED_TITLE = "Video bài giảng";
export const EMBED_ALLOW = "accelerometer; gyroscope; autoplay; encrypted-media; picture-in-picture; fullscreen";

export interface EmbedPlayerProps {
  /** The external host's player page. */
  readonly url: string;
  readonly tracking?: VideoTracking;
  readonly progress?: VideoProgress;
  readonly className?: string;
}

/** The external video host's player in a frame, observed through its message protocol. */
export function EmbedPlayer({ url, tracking, progress, className }: EmbedPlayerProps) {
  const [frame, setFrame] = useState<HTMLIFrameElement | null>(null);
  useEmbedWatchTracking(frame, url, tracking, progress);
  return (
    <VideoBox className={className}>
      <iframe
        ref={setFrame}
        src={url}
        title={EMBED_TITLE}
        allow={EMBED_ALLOW}
        allowFullScreen
        loading="lazy"
        className="size-full border-0"
      />
    </VideoBox>
  );
}
