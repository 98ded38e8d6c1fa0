// Makes the demo media into a folder once: HLS streams and fast-start MP4 files with ffmpeg,
// their thumbnails, course covers and the PDF documents. The folder name carries the generator's
// version, so a changed generator makes a fresh folder and an unchanged one is reused.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { makeDocument } from './documents';
import { COVERS, HLS_PLAYLIST, MP4_FILE, PDFS, THUMBNAIL_FILE, VIDEOS, type CoverAsset, type VideoAsset } from './layout';

const run = promisify(execFile);

/** Bump when any generated file changes. */
export const MEDIA_VERSION = '1';

const FONT_DIR = '/usr/share/fonts/truetype/dejavu';
const FONT = `${FONT_DIR}/DejaVuSans.ttf`;
const FONT_BOLD = `${FONT_DIR}/DejaVuSans-Bold.ttf`;
const COMPLETE_MARK = '.complete';

/** The versioned media folder inside a cache or data folder. */
export function mediaFolder(base: string): string {
  return join(resolve(base), `media-v${MEDIA_VERSION}`);
}

/** The shared cache of test runs: VELTRANE_MEDIA_CACHE, or build/media-cache in the checkout. */
export function testMediaCache(): string {
  return process.env.VELTRANE_MEDIA_CACHE ?? resolve('build/media-cache');
}

async function ffmpeg(args: string[]): Promise<void> {
  await run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);
}

/** The picture: a plain background with the caption and the running second, drawn with DejaVu fonts. */
function pictureFilter(captionFile: string, withClock: boolean): string {
  const caption = `drawtext=fontfile=${FONT_BOLD}:textfile=${captionFile}:fontcolor=white:fontsize=20:x=(w-tw)/2:y=h/2-28`;
  const clock = `drawtext=fontfile=${FONT}:text='%{eif\\:t\\:d} s':fontcolor=white:fontsize=16:x=(w-tw)/2:y=h/2+8`;
  return withClock ? `${caption},${clock}` : caption;
}

async function makeVideo(root: string, video: VideoAsset): Promise<void> {
  const dir = join(root, video.dir);
  mkdirSync(dir, { recursive: true });
  const captionFile = join(dir, '.caption.txt');
  writeFileSync(captionFile, video.caption);
  const d = video.durationSec;
  const inputs = [
    ['-f', 'lavfi', '-i', `color=c=${video.color}:s=320x180:r=25:d=${d}`],
    ['-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=44100:duration=${d}`],
  ].flat();
  const codecs = [
    ['-vf', pictureFilter(captionFile, true)],
    ['-c:v', 'libx264', '-preset', 'veryfast', '-crf', '30', '-pix_fmt', 'yuv420p', '-profile:v', 'main'],
    ['-g', '50', '-keyint_min', '50', '-sc_threshold', '0', '-threads', '1'],
    ['-c:a', 'aac', '-b:a', '48k', '-ac', '1', '-shortest'],
  ].flat();
  if (video.format === 'hls') {
    await ffmpeg([
      ...inputs,
      ...codecs,
      ...['-f', 'hls', '-hls_time', '2', '-hls_playlist_type', 'vod'],
      ...['-hls_segment_filename', join(dir, 'seg%03d.ts'), join(dir, HLS_PLAYLIST)],
    ]);
  } else {
    await ffmpeg([...inputs, ...codecs, '-movflags', '+faststart', join(dir, MP4_FILE)]);
  }
  await ffmpeg([
    ...['-f', 'lavfi', '-i', `color=c=${video.color}:s=480x270:d=1`],
    ...['-vf', pictureFilter(captionFile, false), '-frames:v', '1', '-q:v', '4', join(dir, THUMBNAIL_FILE)],
  ]);
  rmSync(captionFile);
}

async function makeCover(root: string, cover: CoverAsset): Promise<void> {
  const file = join(root, cover.path);
  mkdirSync(dirname(file), { recursive: true });
  const captionFile = `${file}.caption.txt`;
  writeFileSync(captionFile, cover.caption);
  await ffmpeg([
    ...['-f', 'lavfi', '-i', `color=c=${cover.color}:s=640x360:d=1`],
    '-vf',
    [
      `drawtext=fontfile=${FONT_BOLD}:textfile=${captionFile}:fontcolor=white:fontsize=44:x=(w-tw)/2:y=(h-th)/2`,
      `drawtext=fontfile=${FONT}:text=Veltrane:fontcolor=white@0.7:fontsize=20:x=24:y=h-44`,
    ].join(','),
    ...['-frames:v', '1', '-q:v', '4', file],
  ]);
  rmSync(captionFile);
}

async function makeAll(root: string): Promise<void> {
  for (const video of Object.values(VIDEOS)) await makeVideo(root, video);
  for (const cover of COVERS) await makeCover(root, cover);
  for (const asset of Object.values(PDFS)) {
    const file = join(root, asset.path);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, makeDocument(asset));
  }
}

const pending = new Map<string, Promise<string>>();

/**
 * Makes the demo media into `mediaFolder(base)` unless a complete copy is there, and returns that
 * folder. The files are made in a private folder that is renamed into place when complete, so
 * processes starting together never see half a folder; the first rename wins.
 */
export function ensureDemoMedia(base: string): Promise<string> {
  const folder = mediaFolder(base);
  const running = pending.get(folder);
  if (running) return running;
  const job = (async () => {
    if (existsSync(join(folder, COMPLETE_MARK))) return folder;
    mkdirSync(dirname(folder), { recursive: true });
    const work = `${folder}.tmp-${process.pid}-${Date.now()}`;
    try {
      await makeAll(work);
      writeFileSync(join(work, COMPLETE_MARK), `${MEDIA_VERSION}\n`);
      // Another process may have finished first: its folder stays, ours is dropped.
      if (existsSync(join(folder, COMPLETE_MARK))) return folder;
      // A folder without the mark is a leftover of an interrupted older layout.
      rmSync(folder, { recursive: true, force: true });
      try {
        renameSync(work, folder);
      } catch (error) {
        if (!existsSync(join(folder, COMPLETE_MARK))) throw error;
      }
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
    return folder;
  })();
  pending.set(folder, job);
  job.catch(() => pending.delete(folder));
  return job;
}
