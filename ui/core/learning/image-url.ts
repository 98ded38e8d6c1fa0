import { resolveServerUrl } from "../api/default-client";
import { toMediaUrl } from "../media";

/**
 * The address to show an image the server named: resolved against the API base URL, then
 * (in the desktop window) moved onto the media proxy when it lies on the CDN. Null when
 * there is no image or the address cannot be read.
 */
export function serverImageUrl(url: string | null | undefined): string | null {
  if (url === null || url === undefined || url.trim() === "") return null;
  try {
    return toMediaUrl(resolveServerUrl(url.trim()));
  } catch {
    return null;
  }
}
