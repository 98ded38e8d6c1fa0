// Serving files of one folder over HTTP: safe path resolution, content types and byte ranges.
// Used by the stand-in CDN and by the API's authorised file-content route.
import { createReadStream, realpathSync, statSync } from 'node:fs';
import type { ServerResponse } from 'node:http';
import { extname, join, sep } from 'node:path';

const CONTENT_TYPES: Record<string, string> = {
  '.m3u8': 'application/vnd.apple.mpegurl',
  '.ts': 'video/mp2t',
  '.mp4': 'video/mp4',
  '.m4s': 'video/iso.segment',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.pdf': 'application/pdf',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentTypeOf(path: string): string {
  return CONTENT_TYPES[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

/**
 * The file that a request path names inside `root`, or null when the path is not a plain path
 * below it: percent-decoding is applied once, and empty, `.` and `..` segments, hidden names,
 * backslashes and NUL are refused, as is anything that resolves (through links too) outside `root`.
 */
export function resolveInside(root: string, requestPath: string): string | null {
  let decoded: string;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (!decoded.startsWith('/') || decoded.includes('\\') || decoded.includes('\0')) return null;
  const segments = decoded.slice(1).split('/');
  if (segments.some((segment) => segment === '' || segment.startsWith('.'))) return null;
  const file = join(root, ...segments);
  try {
    const realRoot = realpathSync(root);
    const realFile = realpathSync(file);
    if (!realFile.startsWith(realRoot + sep)) return null;
    return realFile;
  } catch {
    // A missing file: the caller answers 404 when it cannot be opened.
    return file.startsWith(root + sep) ? file : null;
  }
}

export type RangeRequest =
  | { kind: 'whole' }
  | { kind: 'part'; start: number; end: number }
  | { kind: 'unsatisfiable' };

/**
 * Reads one `Range` header against a file size. One range of the forms `a-b`, `a-` and `-n` is
 * honoured (end clamped to the file); a range that starts past the end is unsatisfiable; anything
 * else (several ranges, other units, garbage) is ignored and the whole file is sent.
 */
export function parseRange(header: string | undefined, size: number): RangeRequest {
  if (!header) return { kind: 'whole' };
  const match = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!match) return { kind: 'whole' };
  const [, first = '', last = ''] = match;
  if (first === '' && last === '') return { kind: 'whole' };
  if (first === '') {
    const suffix = Number(last);
    if (suffix === 0 || size === 0) return { kind: 'unsatisfiable' };
    return { kind: 'part', start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(first);
  const end = last === '' ? size - 1 : Math.min(Number(last), size - 1);
  if (last !== '' && Number(last) < start) return { kind: 'whole' };
  if (start >= size) return { kind: 'unsatisfiable' };
  return { kind: 'part', start, end };
}

export interface FileAnswer {
  status: number;
  headers: Record<string, string | number>;
  /** The byte span to send, or null for no body. */
  body: { start: number; end: number } | null;
}

/** Status, headers and byte span of a file answer for a method and a `Range` header; null when the file is missing. */
export function planFileAnswer(file: string, method: string, range: string | undefined): FileAnswer | null {
  let stat;
  try {
    stat = statSync(file);
  } catch {
    return null;
  }
  if (!stat.isFile()) return null;
  const size = stat.size;
  const headers: Record<string, string | number> = {
    'Content-Type': contentTypeOf(file),
    'Accept-Ranges': 'bytes',
    'Last-Modified': stat.mtime.toUTCString(),
    ETag: `"${size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
  };
  const head = method === 'HEAD';
  const wanted = parseRange(range, size);
  if (wanted.kind === 'unsatisfiable') {
    return { status: 416, headers: { ...headers, 'Content-Range': `bytes */${size}`, 'Content-Length': 0 }, body: null };
  }
  if (wanted.kind === 'part') {
    return {
      status: 206,
      headers: { ...headers, 'Content-Range': `bytes ${wanted.start}-${wanted.end}/${size}`, 'Content-Length': wanted.end - wanted.start + 1 },
      body: head ? null : { start: wanted.start, end: wanted.end },
    };
  }
  return { status: 200, headers: { ...headers, 'Content-Length': size }, body: head || size === 0 ? null : { start: 0, end: size - 1 } };
}

/** Sends a planned answer on a plain Node response. */
export function sendFileAnswer(res: ServerResponse, file: string, answer: FileAnswer, extraHeaders: Record<string, string> = {}): void {
  res.writeHead(answer.status, { ...answer.headers, ...extraHeaders });
  if (!answer.body) {
    res.end();
    return;
  }
  const stream = createReadStream(file, answer.body);
  stream.on('error', () => res.destroy());
  stream.pipe(res);
}
