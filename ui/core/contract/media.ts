import { z } from 'zod';
import { openEnum } from './enums';

/** GET /media/{mediaId}/playback: `embed` is the video host's player page; any other kind plays in the app. */
export const playbackSchema = z
  .object({
    kind: z.string(),
    url: z.string(),
    thumbnailUrl: z.string().nullable().optional(),
  })
  .passthrough();
export type Playback = z.infer<typeof playbackSchema>;

/** GET /media/{mediaId}/file-url: absolute or server-relative; `sizeBytes` when the server knows it. */
export const fileUrlSchema = z.object({ url: z.string(), sizeBytes: z.number().nullable().optional() }).passthrough();
export type FileUrl = z.infer<typeof fileUrlSchema>;

export const PLAYERS = ['native', 'embed'] as const;
export const playerSchema = z.enum(PLAYERS);
export type Player = z.infer<typeof playerSchema>;

/** GET /media/capabilities. */
export const mediaCapabilitiesSchema = z
  .object({
    videoProvider: z.string(),
    fileProvider: z.string(),
    players: z.array(openEnum(PLAYERS)),
    defaultPlayer: openEnum(PLAYERS),
    localVod: z.boolean(),
    videoUpload: openEnum(['multipart', 'tus']),
  })
  .passthrough();
export type MediaCapabilities = z.infer<typeof mediaCapabilitiesSchema>;

/** What the client assumes while the capabilities are missing or failed. */
export const DEFAULT_MEDIA_CAPABILITIES: MediaCapabilities = {
  videoProvider: 'local',
  fileProvider: 'local',
  players: ['native'],
  defaultPlayer: 'native',
  localVod: true,
  videoUpload: 'multipart',
};
