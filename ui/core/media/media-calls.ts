import { queryOptions, useQuery } from "@tanstack/react-query";
import { apiRequest } from "../api/default-client";
import {
  DEFAULT_MEDIA_CAPABILITIES,
  fileUrlSchema,
  mediaCapabilitiesSchema,
  playbackSchema,
  type FileUrl,
  type MediaCapabilities,
  type Playback,
  type Player,
} from "../contract";

export const mediaKeys = {
  all: ["media"] as const,
  playback: (mediaId: string, player?: Player) =>
    player === undefined
      ? ([...mediaKeys.all, "playback", mediaId] as const)
      : ([...mediaKeys.all, "playback", mediaId, player] as const),
  fileUrl: (mediaId: string) => [...mediaKeys.all, "file-url", mediaId] as const,
  capabilities: () => [...mediaKeys.all, "capabilities"] as const,
};

function mediaPath(mediaId: string, rest: string): string {
  return `/media/${encodeURIComponent(mediaId)}/${rest}`;
}

/** GET /media/{id}/playback; the learner sends no player and lets the server decide. */
export async function fetchPlayback(mediaId: string, player?: Player): Promise<Playback> {
  const query = player === undefined ? "" : `?player=${encodeURIComponent(player)}`;
  return playbackSchema.parse(await apiRequest(mediaPath(mediaId, `playback${query}`)));
}

export async function fetchFileUrl(mediaId: string): Promise<FileUrl> {
  return fileUrlSchema.parse(await apiRequest(mediaPath(mediaId, "file-url")));
}

export async function fetchMediaCapabilities(): Promise<MediaCapabilities> {
  return mediaCapabilitiesSchema.parse(await apiRequest("/media/capabilities"));
}

export function playbackQuery(mediaId: string, player?: Player) {
  return queryOptions({
    queryKey: mediaKeys.playback(mediaId, player),
    queryFn: () => fetchPlayback(mediaId, player),
  });
}

export function fileUrlQuery(mediaId: string) {
  return queryOptions({ queryKey: mediaKeys.fileUrl(mediaId), queryFn: () => fetchFileUrl(mediaId) });
}

/** Kept for the whole run of the application: never stale, never dropped. */
export function capabilitiesQuery() {
  return queryOptions({
    queryKey: mediaKeys.capabilities(),
    queryFn: fetchMediaCapabilities,
    staleTime: Infinity,
    gcTime: Infinity,
  });
}

/** The server's media capabilities, or the defaults while they are missing or failed. */
export function useMediaCapabilities(): MediaCapabilities {
  const { data } = useQuery(capabilitiesQuery());
  return data ?? DEFAULT_MEDIA_CAPABILITIES;
}
