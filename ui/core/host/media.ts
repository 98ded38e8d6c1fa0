import { appConfig } from "../config";
import { hostBridge } from "./bridge";

/** True when the UI runs inside the desktop host (its injected bridge exists). */
export function isDesktopHost(): boolean {
  return hostBridge() !== null;
}

/**
 * Where the host's media proxy is reached: "media://localhost"; on Windows the page's own
 * protocol followed by "//media.localhost"; on Linux the host's loopback form, since the
 * system web view cannot feed <video> from a custom scheme.
 */
export function mediaSchemeBase(): string {
  if (navigator.userAgent.includes("Windows")) return `${window.location.protocol}//media.localhost`;
  const loopback = hostBridge()?.mediaBase;
  if (loopback) return loopback;
  return "media://localhost";
}

/**
 * Rewrites an https URL on the CDN (no explicit port) to the host's media proxy, keeping
 * path and query and dropping the fragment. Anything else, and everything outside the
 * desktop host, is returned unchanged.
 */
export function toMediaUrl(url: string, cdnHost?: string): string;
export function toMediaUrl(url: string | null | undefined, cdnHost?: string): string | null | undefined;
export function toMediaUrl(url: string | null | undefined, cdnHost: string = appConfig.cdnHost): string | null | undefined {
  if (!url || !isDesktopHost()) return url;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return url;
  }
  if (parsed.protocol !== "https:" || parsed.port !== "" || parsed.hostname !== cdnHost) return url;
  return mediaSchemeBase() + parsed.pathname + parsed.search;
}
