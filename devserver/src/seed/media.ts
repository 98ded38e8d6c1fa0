// The demo organisation's media library: lecture videos, documents and course covers. The files
// themselves are made at run time into the media folder (see ../media/generate.ts); the rows hold
// CDN-relative paths.
import crypto from 'node:crypto';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import {
  COVERS,
  EMBED_ASSET_ID,
  EMBED_LIBRARY_ID,
  HLS_PLAYLIST,
  MISSING_VIDEO_DIR,
  PDFS,
  VIDEOS,
  videoMainPath,
  videoThumbnailPath,
  type VideoAsset,
} from '../media/layout';
import type { AppContext } from '../services/context';

export interface DemoMedia {
  lessonHls: string;
  lessonMp4: string;
  shortClip: string;
  missingVideo: string;
  embedVideo: string;
  slidesPdf: string;
  onePagePdf: string;
  bookPdf: string;
  /** CDN-relative image paths, usable as course `thumbnail_url` values. */
  courseCovers: string[];
}

interface MediaRow {
  key: string;
  title: string;
  fileName: string;
  mimeType: string;
  type: 'video' | 'pdf' | 'image';
  purpose: 'lecture' | 'course-cover';
  provider: 'local' | 'bunny';
  providerLibraryId: string | null;
  providerAssetId: string | null;
  origin: 'app_upload' | 'provider_sync';
  durationSec: number | null;
  pages: number | null;
  /** The file whose size is recorded. */
  sizePath: string | null;
  storagePath: string | null;
  playlistPath: string | null;
  thumbnailUrl: string | null;
}

/** A UUID-shaped id that is the same for the same organisation and key, so reseeding finds the rows. */
export function stableMediaId(orgId: string, key: string): string {
  const hex = crypto.createHash('sha256').update(`media:${orgId}:${key}`).digest('hex');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-a${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
}

function videoRow(key: string, video: VideoAsset, title: string, fileName: string): MediaRow {
  const main = videoMainPath(video);
  return {
    key,
    title,
    fileName,
    mimeType: video.format === 'hls' ? 'application/vnd.apple.mpegurl' : 'video/mp4',
    type: 'video',
    purpose: 'lecture',
    provider: 'local',
    providerLibraryId: null,
    providerAssetId: null,
    origin: 'app_upload',
    durationSec: video.durationSec,
    pages: null,
    sizePath: main,
    storagePath: video.format === 'mp4' ? main : null,
    playlistPath: video.format === 'hls' ? main : null,
    thumbnailUrl: videoThumbnailPath(video),
  };
}

function rows(): MediaRow[] {
  const pdf = (key: keyof typeof PDFS, fileName: string): MediaRow => ({
    key,
    title: PDFS[key].title,
    fileName,
    mimeType: 'application/pdf',
    type: 'pdf',
    purpose: 'lecture',
    provider: 'local',
    providerLibraryId: null,
    providerAssetId: null,
    origin: 'app_upload',
    durationSec: null,
    pages: PDFS[key].pages,
    sizePath: PDFS[key].path,
    storagePath: PDFS[key].path,
    playlistPath: null,
    thumbnailUrl: null,
  });
  return [
    videoRow('lessonHls', VIDEOS.lessonHls, 'Giới thiệu cổng logic', 'gioi-thieu-cong-logic.mp4'),
    videoRow('lessonMp4', VIDEOS.lessonMp4, 'Mạch tổ hợp và mạch tuần tự', 'mach-to-hop-va-tuan-tu.mp4'),
    videoRow('shortClip', VIDEOS.shortClip, 'Tóm tắt nhanh', 'tom-tat-nhanh.mp4'),
    {
      ...videoRow(
        'missingVideo',
        { ...VIDEOS.lessonHls, dir: MISSING_VIDEO_DIR, format: 'hls' },
        'Video bị thiếu tệp',
        'video-bi-thieu.mp4',
      ),
      playlistPath: `${MISSING_VIDEO_DIR}/${HLS_PLAYLIST}`,
      // The thumbnail is borrowed so that only the stream itself fails.
      thumbnailUrl: videoThumbnailPath(VIDEOS.lessonHls),
    },
    {
      ...videoRow('embedVideo', VIDEOS.embedVideo, 'Video nhúng từ thư viện', 'video-nhung.mp4'),
      provider: 'bunny',
      providerLibraryId: EMBED_LIBRARY_ID,
      providerAssetId: EMBED_ASSET_ID,
      origin: 'provider_sync',
      playlistPath: null,
    },
    pdf('slidesPdf', 'slide-thiet-ke-so.pdf'),
    pdf('onePagePdf', 'tom-tat-mot-trang.pdf'),
    pdf('bookPdf', 'giao-trinh-vi-mach-so.pdf'),
    ...COVERS.map(
      (cover, index): MediaRow => ({
        key: `cover${index + 1}`,
        title: `Ảnh bìa: ${cover.caption}`,
        fileName: `anh-bia-${index + 1}.jpg`,
        mimeType: 'image/jpeg',
        type: 'image',
        purpose: 'course-cover',
        provider: 'local',
        providerLibraryId: null,
        providerAssetId: null,
        origin: 'app_upload',
        durationSec: null,
        pages: null,
        sizePath: cover.path,
        storagePath: cover.path,
        playlistPath: null,
        thumbnailUrl: cover.path,
      }),
    ),
  ];
}

/** The size of a file; for an HLS playlist, of all the files of its folder (playlist and segments). */
function fileSize(root: string | null, path: string | null): number | null {
  if (!root || !path) return null;
  try {
    const file = join(root, path);
    if (!file.endsWith('.m3u8')) return statSync(file).size;
    const dir = dirname(file);
    return readdirSync(dir).reduce((total, name) => total + statSync(join(dir, name)).size, 0);
  } catch {
    return null;
  }
}

/** Inserts (or refreshes) the media rows of one organisation; ids are stable per organisation. */
export function seedDemoMedia(ctx: AppContext, orgId: string, createdBy: string): DemoMedia {
  const now = ctx.nowIso();
  const upsert = ctx.db.prepare(
    `INSERT INTO media (id, org_id, title, file_name, mime_type, type, purpose, status, progress_pct, origin, provider,
       provider_library_id, provider_asset_id, owned_by_app, duration_sec, pages, size_bytes, storage_path, playlist_path,
       thumbnail_url, created_by, created_at, updated_at)
     VALUES (@id, @orgId, @title, @fileName, @mimeType, @type, @purpose, 'ready', 100, @origin, @provider,
       @providerLibraryId, @providerAssetId, @ownedByApp, @durationSec, @pages, @sizeBytes, @storagePath, @playlistPath,
       @thumbnailUrl, @createdBy, @now, @now)
     ON CONFLICT (id) DO UPDATE SET size_bytes = COALESCE(excluded.size_bytes, media.size_bytes),
       storage_path = excluded.storage_path, playlist_path = excluded.playlist_path, thumbnail_url = excluded.thumbnail_url,
       duration_sec = excluded.duration_sec, pages = excluded.pages`,
  );
  const ids = new Map<string, string>();
  ctx.db.transaction(() => {
    for (const row of rows()) {
      const id = stableMediaId(orgId, row.key);
      ids.set(row.key, id);
      upsert.run({
        id,
        orgId,
        title: row.title,
        fileName: row.fileName,
        mimeType: row.mimeType,
        type: row.type,
        purpose: row.purpose,
        origin: row.origin,
        provider: row.provider,
        providerLibraryId: row.providerLibraryId,
        providerAssetId: row.providerAssetId,
        ownedByApp: row.origin === 'app_upload' ? 1 : 0,
        durationSec: row.durationSec,
        pages: row.pages,
        sizeBytes: fileSize(ctx.settings.mediaRoot, row.sizePath),
        storagePath: row.storagePath,
        playlistPath: row.playlistPath,
        thumbnailUrl: row.thumbnailUrl,
        createdBy,
        now,
      });
    }
  })();
  const id = (key: string): string => ids.get(key) ?? '';
  return {
    lessonHls: id('lessonHls'),
    lessonMp4: id('lessonMp4'),
    shortClip: id('shortClip'),
    missingVideo: id('missingVideo'),
    embedVideo: id('embedVideo'),
    slidesPdf: id('slidesPdf'),
    onePagePdf: id('onePagePdf'),
    bookPdf: id('bookPdf'),
    courseCovers: COVERS.map((cover) => cover.path),
  };
}
