// Absolute addresses for the CDN-relative paths that the database stores.
import type { ServerSettings } from '../config';

function join(base: string, path: string): string {
  if (/^https?:\/\//i.test(path)) return path;
  return `${base.replace(/\/+$/, '')}/${path.replace(/^\/+/, '').split('/').map(encodeURIComponent).join('/')}`;
}

/** A file fetched through the media scheme in the desktop window: videos, posters, images. */
export function cdnUrl(settings: ServerSettings, path: string): string {
  return join(settings.cdnBaseUrl, path);
}

/** A file the UI loads straight from the stand-in CDN: documents, the video host's pages. */
export function cdnDirectUrl(settings: ServerSettings, path: string): string {
  return join(settings.cdnDirectUrl ?? settings.cdnBaseUrl, path);
}
