// The media calls of the players: capabilities, playback, file URL and the authorised file content.
import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { playerSchema, type FileUrl, type MediaCapabilities, type Player, type Playback } from '../../../ui/core/contract';
import { planFileAnswer, resolveInside, sendFileAnswer } from '../cdn/files';
import { authenticate, type AuthContext } from '../http/auth';
import { ok } from '../http/envelope';
import { badRequest, conflict, forbidden, notFound } from '../http/errors';
import { parseInput } from '../http/validate';
import { canUseMedia, findMedia, type MediaRow } from '../media/access';
import { cdnDirectUrl, cdnUrl } from '../media/urls';
import type { AppContext } from '../services/context';

/** Documents at least this large are read by byte ranges from the CDN; smaller ones come from the API with the token. */
export const RANGE_READ_MIN_BYTES = 512 * 1024;

const CONTENT_PATH_PREFIX = '/api/v1/media';

const CAPABILITIES: MediaCapabilities = {
  videoProvider: 'local',
  fileProvider: 'local',
  players: ['native', 'embed'],
  defaultPlayer: 'native',
  localVod: true,
  videoUpload: 'multipart',
};

const paramsSchema = z.object({ mediaId: z.string().min(1) });
const playbackQuerySchema = z.object({ player: playerSchema.optional() });

function usableMedia(ctx: AppContext, auth: AuthContext, mediaId: string): MediaRow {
  const media = findMedia(ctx, mediaId);
  if (!media) throw notFound('Media not found');
  if (!canUseMedia(ctx, auth.user.id, media)) throw forbidden('You do not have access to this media');
  return media;
}

/** The players a video offers, its default first. */
function playersOf(media: MediaRow): Player[] {
  if (media.provider === 'bunny') return media.storage_path ? ['embed', 'native'] : ['embed'];
  return ['native'];
}

function playbackOf(ctx: AppContext, media: MediaRow, chosen: Player | undefined): Playback {
  if (media.type !== 'video') throw badRequest('This media is not a video');
  if (media.status !== 'ready') throw conflict('This video is not ready yet');
  const offered = playersOf(media);
  const player = chosen && offered.includes(chosen) ? chosen : offered[0];
  const thumbnailUrl = media.thumbnail_url ? cdnUrl(ctx.settings, media.thumbnail_url) : null;
  if (player === 'embed' && media.provider_library_id && media.provider_asset_id) {
    const page = `embed/${media.provider_library_id}/${media.provider_asset_id}`;
    return { kind: 'embed', url: cdnDirectUrl(ctx.settings, page), thumbnailUrl };
  }
  if (media.playlist_path) return { kind: 'hls', url: cdnUrl(ctx.settings, media.playlist_path), thumbnailUrl };
  if (media.storage_path) return { kind: 'mp4', url: cdnUrl(ctx.settings, media.storage_path), thumbnailUrl };
  throw notFound('This video has no playable file');
}

function fileUrlOf(ctx: AppContext, media: MediaRow): FileUrl & { sizeBytes: number | null } {
  const path = media.storage_path ?? media.playlist_path;
  if (!path) throw notFound('This media has no file');
  const sizeBytes = media.size_bytes;
  if (media.type === 'pdf') {
    const url =
      sizeBytes !== null && sizeBytes >= RANGE_READ_MIN_BYTES
        ? cdnDirectUrl(ctx.settings, path)
        : `${CONTENT_PATH_PREFIX}/${encodeURIComponent(media.id)}/content`;
    return { url, sizeBytes };
  }
  return { url: cdnUrl(ctx.settings, path), sizeBytes };
}

export function mediaPlaybackRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/media/capabilities', (request) => {
      authenticate(ctx, request);
      return ok(CAPABILITIES);
    });

    app.get('/media/:mediaId/playback', (request) => {
      const auth = authenticate(ctx, request);
      const { mediaId } = parseInput(paramsSchema, request.params);
      const { player } = parseInput(playbackQuerySchema, request.query);
      return ok(playbackOf(ctx, usableMedia(ctx, auth, mediaId), player));
    });

    app.get('/media/:mediaId/file-url', (request) => {
      const auth = authenticate(ctx, request);
      const { mediaId } = parseInput(paramsSchema, request.params);
      return ok(fileUrlOf(ctx, usableMedia(ctx, auth, mediaId)));
    });

    // The file itself, with byte ranges; HEAD is answered by the same handler.
    app.get('/media/:mediaId/content', (request, reply) => {
      const auth = authenticate(ctx, request);
      const { mediaId } = parseInput(paramsSchema, request.params);
      const media = usableMedia(ctx, auth, mediaId);
      const root = ctx.settings.mediaRoot;
      const path = media.storage_path;
      const file = root && path ? resolveInside(root, `/${path}`) : null;
      const answer = file ? planFileAnswer(file, request.method, request.headers.range) : null;
      if (!file || !answer) throw notFound('Media file not found');
      const headers: Record<string, string> = {
        'Cache-Control': 'private, no-store',
        'Access-Control-Expose-Headers': 'Content-Length, Content-Range, Accept-Ranges',
      };
      for (const [name, value] of Object.entries(reply.getHeaders())) {
        if (typeof value === 'string') headers[name] = value;
      }
      reply.hijack();
      sendFileAnswer(reply.raw, file, answer, headers);
    });
    done();
  };
}

