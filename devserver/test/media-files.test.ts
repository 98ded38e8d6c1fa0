// The media made at run time: the PDF writer's documents read back by pdf.js, and the generated
// videos, pictures and documents in the shared cache.
import fs from 'node:fs';
import path from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beforeAll, describe, expect, it } from 'vitest';
import { makeDocument } from '../src/media/documents';
import { ensureDemoMedia, testMediaCache } from '../src/media/generate';
import { COVERS, PDFS, VIDEOS, videoMainPath, videoThumbnailPath } from '../src/media/layout';
import { pdfSafeText, writePdf } from '../src/media/pdf';

async function readPdf(data: Buffer) {
  const doc = await getDocument({ data: new Uint8Array(data), verbosity: 0 }).promise;
  const pageText = async (n: number) => {
    const content = await (await doc.getPage(n)).getTextContent();
    return content.items.map((item) => ('str' in item ? item.str : '')).join(' ');
  };
  return { pages: doc.numPages, pageText, title: ((await doc.getMetadata()).info as { Title?: string }).Title };
}

describe('the PDF writer', () => {
  it('writes pages whose text can be extracted, escaping what PDF strings need', async () => {
    const pdf = writePdf({
      title: 'Thử (nghiệm)',
      width: 300,
      height: 200,
      pages: [
        { lines: [{ text: 'Trang một (a\\b)', x: 20, y: 150, size: 12 }] },
        { lines: [{ text: 'Đường đi', x: 20, y: 150, size: 12, bold: true }] },
      ],
    });
    const read = await readPdf(pdf);
    expect(read.pages).toBe(2);
    expect(read.title).toBe('Thu (nghiem)');
    expect(await read.pageText(1)).toContain('Trang mot (a\\b)');
    expect(await read.pageText(2)).toContain('Duong di');
  });

  it('folds Vietnamese letters to the standard fonts and drops the rest', () => {
    expect(pdfSafeText('Giáo trình Vi mạch số — Đà Nẵng ✓')).toBe('Giao trinh Vi mach so  Da Nang ');
  });

  it.each(Object.entries(PDFS))('makes %s with a numbered text layer on every page', async (_key, asset) => {
    const data = makeDocument(asset);
    const read = await readPdf(data);
    expect(read.pages).toBe(asset.pages);
    for (const page of new Set([1, asset.pages])) {
      expect(await read.pageText(page)).toContain(`Trang ${page} / ${asset.pages}`);
    }
    if (asset.heavy) expect(data.length).toBeGreaterThan(600 * 1024);
  });
});

describe('the generated demo media', () => {
  let root: string;
  beforeAll(async () => {
    root = await ensureDemoMedia(testMediaCache());
  }, 120_000);

  it('cuts HLS streams into 2-second segments at fixed keyframes', () => {
    for (const video of Object.values(VIDEOS).filter((v) => v.format === 'hls')) {
      const playlist = fs.readFileSync(path.join(root, videoMainPath(video)), 'utf8');
      const durations = [...playlist.matchAll(/#EXTINF:([\d.]+),/g)].map((m) => Number(m[1]));
      expect(durations).toEqual(Array.from({ length: video.durationSec / 2 }, () => 2));
      expect(playlist).toContain('#EXT-X-ENDLIST');
      for (const segment of playlist.split('\n').filter((line) => line.endsWith('.ts'))) {
        expect(fs.existsSync(path.join(root, video.dir, segment))).toBe(true);
      }
    }
  });

  it('puts the index of MP4 files before their data (fast start)', () => {
    for (const video of Object.values(VIDEOS).filter((v) => v.format === 'mp4')) {
      const data = fs.readFileSync(path.join(root, videoMainPath(video)));
      expect(data.indexOf('moov')).toBeGreaterThan(0);
      expect(data.indexOf('moov')).toBeLessThan(data.indexOf('mdat'));
    }
  });

  it('makes thumbnails, covers and documents', () => {
    const jpegs = [...Object.values(VIDEOS).map(videoThumbnailPath), ...COVERS.map((c) => c.path)];
    for (const file of jpegs) expect(fs.readFileSync(path.join(root, file)).subarray(0, 2)).toEqual(Buffer.from([0xff, 0xd8]));
    expect(fs.statSync(path.join(root, PDFS.bookPdf.path)).size).toBeGreaterThan(600 * 1024);
  });

  it('reuses a complete folder', async () => {
    const before = fs.statSync(path.join(root, PDFS.slidesPdf.path)).mtimeMs;
    expect(await ensureDemoMedia(testMediaCache())).toBe(root);
    expect(fs.statSync(path.join(root, PDFS.slidesPdf.path)).mtimeMs).toBe(before);
  });
});
