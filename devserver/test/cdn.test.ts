// The stand-in CDN over real HTTP: byte ranges, HEAD, CORS, content types, paths kept inside its
// folder, the Referer rule and the video host's player page.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCdn, type Cdn } from '../src/cdn/server';
import { PLAYERJS_CONTEXT, PLAYERJS_VERSION } from '../src/cdn/embed-page';

const REFERER = 'https://app.veltrane.vn/';
const BYTES = Buffer.from(Array.from({ length: 100 }, (_, i) => i));

interface RawAnswer {
  status: number;
  headers: http.IncomingHttpHeaders;
  body: Buffer;
}

/** A request whose target is sent exactly as written (fetch would fold `..` segments first). */
function raw(cdn: Cdn, target: string, { method = 'GET', headers = {} }: { method?: string; headers?: Record<string, string> } = {}) {
  return new Promise<RawAnswer>((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port: cdn.port, path: target, method, headers }, (response) => {
      const chunks: Buffer[] = [];
      response.on('data', (chunk: Buffer) => {
        chunks.push(chunk);
      });
      response.on('end', () => {
        resolve({ status: response.statusCode ?? 0, headers: response.headers, body: Buffer.concat(chunks) });
      });
    });
    request.on('error', reject);
    request.end();
  });
}

let dir: string;
let root: string;
let open: Cdn;
let guarded: Cdn;

beforeAll(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-cdn-test-'));
  root = path.join(dir, 'media');
  fs.mkdirSync(path.join(root, 'videos', 'a'), { recursive: true });
  fs.mkdirSync(path.join(root, 'documents'), { recursive: true });
  fs.mkdirSync(path.join(root, 'bunny', 'lib', 'clip'), { recursive: true });
  fs.writeFileSync(path.join(root, 'videos', 'a', 'bytes.mp4'), BYTES);
  fs.writeFileSync(path.join(root, 'videos', 'a', 'index.m3u8'), '#EXTM3U\n');
  fs.writeFileSync(path.join(root, 'videos', 'a', 'seg000.ts'), 'ts');
  fs.writeFileSync(path.join(root, 'videos', 'a', 'thumb.jpg'), 'jpg');
  fs.writeFileSync(path.join(root, 'videos', 'a', 'Bài 1.pdf'), 'pdf');
  fs.writeFileSync(path.join(root, 'videos', 'a', '.hidden'), 'hidden');
  fs.writeFileSync(path.join(root, 'documents', 'notes.pdf'), 'pdf');
  fs.writeFileSync(path.join(root, 'bunny', 'lib', 'clip', 'video.mp4'), 'mp4');
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(dir, 'secret.txt'), path.join(root, 'videos', 'link.txt'));
  open = await startCdn({ root, port: 0 });
  guarded = await startCdn({ root, port: 0, requiredReferer: REFERER });
});

afterAll(async () => {
  await open.close();
  await guarded.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

describe('byte ranges', () => {
  const cases: { range: string; status: number; from?: number; to?: number; contentRange?: string }[] = [
    { range: 'bytes=0-9', status: 206, from: 0, to: 9, contentRange: 'bytes 0-9/100' },
    { range: 'bytes=90-', status: 206, from: 90, to: 99, contentRange: 'bytes 90-99/100' },
    { range: 'bytes=-5', status: 206, from: 95, to: 99, contentRange: 'bytes 95-99/100' },
    { range: 'bytes=95-500', status: 206, from: 95, to: 99, contentRange: 'bytes 95-99/100' },
    { range: 'bytes=99-99', status: 206, from: 99, to: 99, contentRange: 'bytes 99-99/100' },
    { range: 'bytes=100-', status: 416, contentRange: 'bytes */100' },
    { range: 'bytes=-0', status: 416, contentRange: 'bytes */100' },
    // Not understood: the whole file.
    { range: 'bytes=0-1,5-6', status: 200, from: 0, to: 99 },
    { range: 'items=0-5', status: 200, from: 0, to: 99 },
    { range: 'bytes=9-3', status: 200, from: 0, to: 99 },
  ];
  it.each(cases)('$range answers $status', async ({ range, status, from, to, contentRange }) => {
    const answer = await raw(open, '/videos/a/bytes.mp4', { headers: { Range: range } });
    expect(answer.status).toBe(status);
    expect(answer.headers['content-range']).toBe(contentRange);
    expect(answer.headers['access-control-allow-origin']).toBe('*');
    if (from === undefined || to === undefined) {
      expect(answer.body.length).toBe(0);
    } else {
      expect([...answer.body]).toEqual([...BYTES.subarray(from, to + 1)]);
      expect(answer.headers['content-length']).toBe(String(to - from + 1));
    }
  });

  it('answers HEAD with the headers of GET and no body', async () => {
    const whole = await raw(open, '/videos/a/bytes.mp4', { method: 'HEAD' });
    expect(whole.status).toBe(200);
    expect(whole.headers['content-length']).toBe('100');
    expect(whole.headers['accept-ranges']).toBe('bytes');
    expect(whole.body.length).toBe(0);
    const part = await raw(open, '/videos/a/bytes.mp4', { method: 'HEAD', headers: { Range: 'bytes=10-19' } });
    expect(part.status).toBe(206);
    expect(part.headers['content-range']).toBe('bytes 10-19/100');
    expect(part.body.length).toBe(0);
  });
});

describe('files', () => {
  it.each([
    ['/videos/a/index.m3u8', 'application/vnd.apple.mpegurl'],
    ['/videos/a/seg000.ts', 'video/mp2t'],
    ['/videos/a/bytes.mp4', 'video/mp4'],
    ['/videos/a/thumb.jpg', 'image/jpeg'],
    ['/videos/a/B%C3%A0i%201.pdf', 'application/pdf'],
  ])('serves %s as %s', async (target, type) => {
    const answer = await raw(open, target);
    expect(answer.status).toBe(200);
    expect(answer.headers['content-type']).toBe(type);
  });

  it('answers a missing file with 404 and CORS headers, and preflights with 204', async () => {
    const missing = await raw(open, '/videos/missing/index.m3u8');
    expect(missing.status).toBe(404);
    expect(missing.headers['access-control-allow-origin']).toBe('*');
    const preflight = await raw(open, '/videos/a/bytes.mp4', { method: 'OPTIONS' });
    expect(preflight.status).toBe(204);
    expect(preflight.headers['access-control-allow-headers']).toBe('Range');
    expect((await raw(open, '/videos/a/bytes.mp4', { method: 'POST' })).status).toBe(405);
  });

  it.each([
    '/../secret.txt',
    '/videos/../../secret.txt',
    '/%2e%2e/secret.txt',
    '/videos/%2E%2E%2F%2E%2E%2Fsecret.txt',
    '/videos/..%5c..%5csecret.txt',
    `/${encodeURIComponent(path.join(os.tmpdir(), 'x'))}`,
    '//etc/passwd',
    '/%2Fetc%2Fpasswd',
    '/videos/a/.hidden',
    '/videos/a/bytes.mp4%00.txt',
    '/videos/link.txt',
    '/%E0%A4%A',
  ])('refuses %s', async (target) => {
    const answer = await raw(open, target);
    expect(answer.status).toBe(403);
    expect(answer.body.toString()).not.toContain('secret');
  });
});

describe('the Referer rule', () => {
  it.each([
    { referer: undefined, status: 403 },
    { referer: 'https://evil.example/', status: 403 },
    { referer: 'https://app.veltrane.vn.evil.example/', status: 403 },
    { referer: REFERER, status: 206 },
    { referer: `${REFERER}learn/course/1`, status: 206 },
  ])('answers Referer $referer with $status', async ({ referer, status }) => {
    const headers: Record<string, string> = { Range: 'bytes=0-3' };
    if (referer) headers.Referer = referer;
    expect((await raw(guarded, '/videos/a/bytes.mp4', { headers })).status).toBe(status);
  });

  it('leaves documents and the video host open', async () => {
    expect((await raw(guarded, '/documents/notes.pdf')).status).toBe(200);
    expect((await raw(guarded, '/bunny/lib/clip/video.mp4')).status).toBe(200);
    expect((await raw(guarded, '/embed/lib/clip')).status).toBe(200);
  });

  it('logs each request with its Referer, range and status', async () => {
    await raw(guarded, '/videos/a/seg000.ts?v=1', { headers: { Referer: REFERER, Range: 'bytes=0-0' } });
    expect(guarded.requests.at(-1)).toMatchObject({
      method: 'GET',
      target: '/videos/a/seg000.ts?v=1',
      path: '/videos/a/seg000.ts',
      referer: REFERER,
      range: 'bytes=0-0',
      status: 206,
    });
  });
});

describe("the video host's player page", () => {
  it('plays the asset file and speaks player.js', async () => {
    const page = await raw(open, '/embed/lib/clip?autoplay=true');
    expect(page.status).toBe(200);
    expect(page.headers['content-type']).toBe('text/html; charset=utf-8');
    const html = page.body.toString();
    expect(html).toContain('src="/bunny/lib/clip/video.mp4"');
    expect(html).toContain(`"context":"${PLAYERJS_CONTEXT}"`);
    expect(html).toContain(`"version":"${PLAYERJS_VERSION}"`);
    expect(html).toContain('autoplay muted');
  });

  it.each(['/embed/lib', '/embed/lib/clip/extra', '/embed/l%3Cb%3E/clip'])('refuses %s', async (target) => {
    expect((await raw(open, target)).status).not.toBe(200);
  });
});
