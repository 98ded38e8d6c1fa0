import { resolveServerUrl } from "../api/default-client";
import type { Playback } from "../contract";
import { toMediaUrl } from "../host/media";
import { EmbedPlayer } from "./embed-player";
import type { VideoProgress, VideoTracking } from "./types";
import { VideoPlayer } from "./video-player";

export interface MediaPlayerProps {
  /** The playback answer; absent while it loads. */
  readonly playback: Playback | undefined;
  /** Shown before playing when the playback has no thumbnail of its own. */
  readonly poster?: string | null;
  readonly tracking?: VideoTracking;
  readonly progress?: VideoProgress;
  readonly className?: string;
}

/** A server-given picture or video address as the player loads it: resolved, then moved to the media proxy. */
export function playableUrl(url: string | null | undefined): string | undefined {
  if (!url) return undefined;
  return toMediaUrl(resolveServerUrl(url));
}

/** The external host's frame for `embed` playbacks, the in-app player for everything else. */
export function MediaPlayer({ playback, poster, tracking, progress, className }: MediaPlayerProps) {
  if (playback?.kind === "embed") {
    return <EmbedPlayer url={playback.url} tracking={tracking} progress={progress} className={className} />;
  }
  return (
    <VideoPlayer
      url={playableUrl(playback?.url)}
      poster={playableUrl(playback?.thumbnailUrl ?? poster)}
      tracking={tracking}
      progress={progress}
      className={className}
    />
  );
}
