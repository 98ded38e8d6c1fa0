// The stand-in CDN: a loopback listener serving the media folder like the platform's CDN (byte
// ranges, HEAD, CORS, content types, optional Referer rule), the file storage that documents are
// read from, and the video host's embeddable player pages with their files.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { EMBED_FILES_DIR, MP4_FILE, THUMBNAIL_FILE } from '../media/layout';
import { embedPage } from './embed-page';
import { planFileAnswer, resolveInside, sendFileAnswer } from './files';

export interface CdnOptions {
  /** The media folder served. */
  root: string;
  host?: string;
  /** 0 picks a free port. */
  port: number;
  /**
   * When set, CDN files are served only to requests whose Referer starts with this value (the
   * platform's web application, as the desktop host sends it). Documents and the video host's
   * pages and files are open, like the platform's file storage and video host.
   */
  requiredReferer?: string | null;
}

export interface CdnRequest {
  method: string;
  /** The request target exactly as sent. */
  target: string;
  /** Its path without the query. */
  path: string;
  referer?: string;
  userAgent?: string;
  range?: string;
  status: number;
}

export interface Cdn {
  /** e.g. http://127.0.0.1:40123 */
  origin: string;
  port: number;
  /** The latest requests, oldest first (at most 2,000 are kept). */
  requests: CdnRequest[];
  close(): Promise<void>;
}

const CORS_HEADERS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Expose-Headers': 'Content-Length, Content-Range, Accept-Ranges',
};
const LOG_LIMIT = 2_000;
/** Paths open to every Referer: documents and the video host. */
const OPEN_PREFIXES = ['/documents/', '/embed/', `/${EMBED_FILES_DIR}/`];
const SEGMENT = /^[A-Za-z0-9_-]{1,64}$/;

function plain(res: ServerResponse, status: number, message: string, method: string): void {
  const body = Buffer.from(message, 'utf8');
  res.writeHead(status, { ...CORS_HEADERS, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length });
  res.end(method === 'HEAD' ? undefined : body);
}

function answerEmbed(res: ServerResponse, url: URL, method: string): boolean {
  const match = /^\/embed\/([^/]+)\/([^/]+)$/.exec(url.pathname);
  if (!match) return false;
  const [, library = '', asset = ''] = match;
  if (!SEGMENT.test(library) || !SEGMENT.test(asset)) {
    plain(res, 404, 'not found', method);
    return true;
  }
  const dir = `/${EMBED_FILES_DIR}/${library}/${asset}`;
  const html = Buffer.from(
    embedPage({
      title: 'Video',
      videoUrl: `${dir}/${MP4_FILE}`,
      posterUrl: `${dir}/${THUMBNAIL_FILE}`,
      autoplay: url.searchParams.get('autoplay') === 'true',
    }),
    'utf8',
  );
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': html.length, 'Cache-Control': 'no-cache' });
  res.end(method === 'HEAD' ? undefined : html);
  return true;
}

function handle(options: CdnOptions, req: IncomingMessage, res: ServerResponse): void {
  const method = req.method ?? 'GET';
  if (method === 'OPTIONS') {
    res.writeHead(204, {
      'Access-Control-Allow-Origin': '*',
      'Access-Control-Allow-Methods': 'GET, HEAD, OPTIONS',
      'Access-Control-Allow-Headers': 'Range',
      'Access-Control-Max-Age': '86400',
    });
    res.end();
    return;
  }
  if (method !== 'GET' && method !== 'HEAD') {
    plain(res, 405, 'method not allowed', method);
    return;
  }
  const target = req.url ?? '/';
  if (!target.startsWith('/')) {
    plain(res, 400, 'bad request', method);
    return;
  }
  const url = new URL(target, 'http://cdn.invalid');
  const open = OPEN_PREFIXES.some((prefix) => url.pathname.startsWith(prefix));
  const referer = req.headers.referer;
  if (options.requiredReferer && !open && !referer?.startsWith(options.requiredReferer)) {
    plain(res, 403, 'referer refused', method);
    return;
  }
  if (answerEmbed(res, url, method)) return;
  // The raw path (before URL parsing folds dot segments) is what must stay inside the folder.
  const rawPath = target.split('?')[0] ?? '/';
  const file = resolveInside(options.root, rawPath);
  if (!file) {
    plain(res, 403, 'forbidden path', method);
    return;
  }
  const answer = planFileAnswer(file, method, req.headers.range);
  if (!answer) {
    plain(res, 404, 'not found', method);
    return;
  }
  const cache = file.endsWith('.m3u8') ? 'public, max-age=60' : 'public, max-age=86400';
  sendFileAnswer(res, file, answer, { ...CORS_HEADERS, 'Cache-Control': cache });
}

export async function startCdn(options: CdnOptions): Promise<Cdn> {
  const requests: CdnRequest[] = [];
  const server = createServer((req, res) => {
    res.on('finish', () => {
      const target = req.url ?? '';
      requests.push({
        method: req.method ?? 'GET',
        target,
        path: target.split('?')[0] ?? '',
        referer: req.headers.referer,
        userAgent: req.headers['user-agent'],
        range: req.headers.range,
        status: res.statusCode,
      });
      if (requests.length > LOG_LIMIT) requests.splice(0, requests.length - LOG_LIMIT);
    });
    handle(options, req, res);
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port, options.host ?? '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    port,
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => {
          resolve();
        });
      }),
  };
}
