import { useEffect, useEffectEvent } from "react";
import { attachVideoSource } from "./attach-video-source";

/**
 * Attaches `url` to the video element, again whenever the URL or `retryKey` changes, and
 * detaches it when the player goes away. `onError` receives the sentence to show.
 */
export function useHlsSource(
  video: HTMLVideoElement | null,
  url: string | undefined,
  retryKey: number,
  onError: (text: string) => void,
): void {
  const reportError = useEffectEvent((text: string) => {
    onError(text);
  });
  useEffect(() => {
    if (!video || !url) return undefined;
    return attachVideoSource(video, url, reportError);
  }, [video, url, retryKey]);
}
