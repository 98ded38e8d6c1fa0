import { TriangleAlert } from "lucide-react";
import { useState } from "react";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { RETRY_LABEL } from "../ui/error-block";
import { Spinner } from "../ui/spinner";
import type { VideoProgress, VideoTracking } from "./types";
import { useHlsSource } from "./use-hls-source";
import { useNativeWatchTracking } from "./use-watch-tracking";

export const VIDEO_LOADING = "Đang tải video…";

export interface VideoPlayerProps {
  /** What to play; absent while it is being looked up. */
  readonly url: string | undefined;
  readonly poster?: string | null;
  readonly tracking?: VideoTracking;
  readonly progress?: VideoProgress;
  readonly className?: string;
}

export function VideoBox({ className, children }: { readonly className?: string; readonly children: React.ReactNode }) {
  return <div className={cn("relative aspect-video w-full overflow-hidden rounded-lg bg-black", className)}>{children}</div>;
}

/** The in-app player: HLS through the engine where needed, files directly, with the platform's controls. */
export function VideoPlayer({ url, poster, tracking, progress, className }: VideoPlayerProps) {
  const [video, setVideo] = useState<HTMLVideoElement | null>(null);
  const [retryKey, setRetryKey] = useState(0);
  // An error belongs to one attempt; a new URL or a retry leaves it behind.
  const [error, setError] = useState<{ attempt: string; text: string } | null>(null);
  const attempt = `${String(retryKey)}|${url ?? ""}`;

  useNativeWatchTracking(video, url, tracking, progress);
  useHlsSource(video, url, retryKey, (text) => {
    setError({ attempt, text });
  });

  if (!url) {
    return (
      <VideoBox className={className}>
        <div role="status" className="flex size-full items-center justify-center gap-2 text-sm text-slate-200">
          <Spinner size="sm" tone="current" />
          {VIDEO_LOADING}
        </div>
      </VideoBox>
    );
  }

  const shownError = error?.attempt === attempt ? error.text : null;
  return (
    <VideoBox className={className}>
      <video ref={setVideo} className="size-full" controls playsInline preload="metadata" poster={poster ?? undefined} />
      {shownError !== null && (
        <div
          role="alert"
          className="absolute inset-0 flex flex-col items-center justify-center gap-3 bg-black/85 p-4 text-center text-sm text-white"
        >
          <TriangleAlert aria-hidden="true" className="size-8 text-amber-400" />
          <p>{shownError}</p>
          <Button
            variant="outline"
            size="sm"
            onClick={() => {
              setRetryKey((key) => key + 1);
            }}
          >
            {RETRY_LABEL}
          </Button>
        </div>
      )}
    </VideoBox>
  );
}
