export { MediaPlayer, playableUrl, type MediaPlayerProps } from "./media-player";
export { VideoPlayer, VIDEO_LOADING, type VideoPlayerProps } from "./video-player";
export { EmbedPlayer, type EmbedPlayerProps } from "./embed-player";
export { PdfDocument, type PdfDocumentProps } from "./pdf-document";
export type { VideoTracking, VideoProgress } from "./types";
export {
  mediaKeys,
  playbackQuery,
  fileUrlQuery,
  capabilitiesQuery,
  useMediaCapabilities,
  fetchPlayback,
  fetchFileUrl,
  fetchMediaCapabilities,
} from "./media-calls";
export { postContentEvent } from "./content-events";
export { useHlsSource } from "./use-hls-source";
export { engineErrorText, elementErrorText, VIDEO_FAILED } from "./video-errors";
export { NativeWatchTracker, type TrackedMedia } from "./native-watch-tracker";
export { EmbedWatchTracker } from "./embed-watch-tracker";
export { ViewingSession, newViewingSessionId } from "./viewing-session";
export { toMediaUrl, isDesktopHost, mediaSchemeBase } from "../host/media";
export { withTimeout, TIMEOUT_MESSAGE } from "../host/timeout";
