import { isDesktopHost } from "../host/media";
import { loadHlsEngine, type HlsEngine, type HlsEngineFactory } from "./hls-engine";
import { elementErrorText, engineErrorText } from "./video-errors";

export interface VideoSourceEnvironment {
  /** The window offers `MediaSource` or `ManagedMediaSource`. */
  readonly mediaSource: boolean;
  readonly desktopHost: boolean;
  readonly userAgent: string;
  readonly loadEngine: () => Promise<HlsEngineFactory>;
}

export function browserEnvironment(): VideoSourceEnvironment {
  return {
    mediaSource: "MediaSource" in window || "ManagedMediaSource" in window,
    desktopHost: isDesktopHost(),
    userAgent: navigator.userAgent,
    loadEngine: loadHlsEngine,
  };
}

const HLS_TYPE = "application/vnd.apple.mpegurl";

export function isSafari(userAgent: string): boolean {
  return /Safari/.test(userAgent) && !/Chrome|Chromium|CriOS|Android/.test(userAgent);
}

/** True when `url` is to be played by the HLS engine rather than by the element itself. */
export function needsEngine(video: HTMLVideoElement, url: string, env: VideoSourceEnvironment): boolean {
  if (!url.includes(".m3u8") || !env.mediaSource) return false;
  const nativeSafari = !env.desktopHost && video.canPlayType(HLS_TYPE) !== "" && isSafari(env.userAgent);
  return !nativeSafari;
}

/**
 * Plays `url` in `video`: HLS playlists through the engine where it is needed, anything else
 * directly. Fatal failures of the engine or the element reach `onError` as the sentence to
 * show. The returned function cancels the attempt and resets the element; nothing is reported
 * after it.
 */
export function attachVideoSource(
  video: HTMLVideoElement,
  url: string,
  onError: (text: string) => void,
  env: VideoSourceEnvironment = browserEnvironment(),
): () => void {
  let cancelled = false;
  let engine: HlsEngine | null = null;

  const onElementError = () => {
    if (!cancelled) onError(elementErrorText(video.error));
  };
  video.addEventListener("error", onElementError);

  const playDirectly = () => {
    video.src = url;
  };

  const startEngine = (factory: HlsEngineFactory) => {
    if (!factory.isSupported()) {
      playDirectly();
      return;
    }
    const current = factory.create();
    engine = current;
    let recovered = false;
    current.onError((error) => {
      if (cancelled || !error.fatal) return;
      if (error.type === "mediaError" && !recovered) {
        recovered = true;
        current.recoverMediaError();
        return;
      }
      console.error("Video engine error", error.type, error.details, error.status);
      onError(engineErrorText(error));
      current.destroy();
      if (engine === current) engine = null;
    });
    current.loadSource(url);
    current.attachMedia(video);
  };

  if (needsEngine(video, url, env)) {
    env.loadEngine().then(
      (factory) => {
        if (!cancelled) startEngine(factory);
      },
      (reason: unknown) => {
        console.error("The video engine could not be loaded", reason);
        if (!cancelled) playDirectly();
      },
    );
  } else {
    playDirectly();
  }

  return () => {
    cancelled = true;
    video.removeEventListener("error", onElementError);
    engine?.destroy();
    engine = null;
    video.removeAttribute("src");
    video.load();
  };
}
