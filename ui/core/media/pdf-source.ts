/** Documents at least this large from another origin are read by ranges. */
export const RANGE_READ_MIN_BYTES = 524_288;

export type PdfSource =
  /** From the API's own origin, with the access token. */
  | { readonly kind: "api"; readonly url: string; readonly token: string }
  /** A large foreign file, read by ranges without the token. */
  | { readonly kind: "ranges"; readonly url: string; readonly length: number }
  /** Anything else, loaded plainly. */
  | { readonly kind: "plain"; readonly url: string };

/**
 * How the renderer is to load `url`. The token goes only to the API's origin; `token` is a
 * function so that it is read at each load, never kept.
 */
export function pdfSource(url: string, size: number | null | undefined, apiBaseUrl: string, token: () => string): PdfSource {
  const resolved = new URL(url, apiBaseUrl);
  if (resolved.origin === new URL(apiBaseUrl).origin) return { kind: "api", url: resolved.href, token: token() };
  if (size !== null && size !== undefined && size >= RANGE_READ_MIN_BYTES) {
    return { kind: "ranges", url: resolved.href, length: size };
  }
  return { kind: "plain", url: resolved.href };
}
