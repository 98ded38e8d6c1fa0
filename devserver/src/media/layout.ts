// Where the demo media live inside the media folder (the stand-in CDN's root), and what they are.
// The database stores these CDN-relative paths; answers turn them into absolute URLs.

export interface VideoAsset {
  /** Folder under the media root. */
  dir: string;
  format: 'hls' | 'mp4';
  durationSec: number;
  /** Text drawn on the picture and on the thumbnail. */
  caption: string;
  /** Background colour of the picture. */
  color: string;
}

export const HLS_PLAYLIST = 'index.m3u8';
export const MP4_FILE = 'video.mp4';
export const THUMBNAIL_FILE = 'thumb.jpg';

/** The video host's library and asset ids of the embedded demo video. */
export const EMBED_LIBRARY_ID = 'demo-library';
export const EMBED_ASSET_ID = 'demo-embed';

/** Folder of the video host's files; its player page `/embed/{library}/{asset}` plays `{folder}/{library}/{asset}/video.mp4`. */
export const EMBED_FILES_DIR = 'bunny';

export const VIDEOS = {
  lessonHls: { dir: 'videos/lesson-hls', format: 'hls', durationSec: 20, caption: 'Bài giảng HLS', color: '0x1e3a5f' },
  lessonMp4: { dir: 'videos/lesson-mp4', format: 'mp4', durationSec: 20, caption: 'Bài giảng MP4', color: '0x3b2f5c' },
  shortClip: { dir: 'videos/short-clip', format: 'hls', durationSec: 4, caption: 'Đoạn ngắn', color: '0x1f4d3a' },
  // The video host's copy of the embedded video: its player page plays this file.
  embedVideo: { dir: `${EMBED_FILES_DIR}/${EMBED_LIBRARY_ID}/${EMBED_ASSET_ID}`, format: 'mp4', durationSec: 12, caption: 'Video nhúng', color: '0x5c3b1e' },
} satisfies Record<string, VideoAsset>;

/** A video whose files are never made, so that its playback fails with 404. */
export const MISSING_VIDEO_DIR = 'videos/missing';

export interface PdfAsset {
  path: string;
  title: string;
  pages: number;
  /** Adds a picture to every page so that the file is large. */
  heavy: boolean;
}

export const PDFS = {
  slidesPdf: { path: 'documents/slides.pdf', title: 'Slide bài giảng: Thiết kế số cơ bản', pages: 5, heavy: false },
  onePagePdf: { path: 'documents/one-page.pdf', title: 'Tóm tắt một trang', pages: 1, heavy: false },
  bookPdf: { path: 'documents/book.pdf', title: 'Giáo trình Vi mạch số', pages: 100, heavy: true },
} satisfies Record<string, PdfAsset>;

export interface CoverAsset {
  path: string;
  caption: string;
  color: string;
}

export const COVERS: CoverAsset[] = [
  { path: 'images/covers/cover-1.jpg', caption: 'Vi mạch số', color: '0x1e3a5f' },
  { path: 'images/covers/cover-2.jpg', caption: 'Verilog', color: '0x3b2f5c' },
  { path: 'images/covers/cover-3.jpg', caption: 'Thiết kế vật lý', color: '0x1f4d3a' },
  { path: 'images/covers/cover-4.jpg', caption: 'Kiểm chứng', color: '0x5c3b1e' },
];


export function videoMainPath(video: VideoAsset): string {
  return `${video.dir}/${video.format === 'hls' ? HLS_PLAYLIST : MP4_FILE}`;
}

export function videoThumbnailPath(video: VideoAsset): string {
  return `${video.dir}/${THUMBNAIL_FILE}`;
}
