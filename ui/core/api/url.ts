export type QueryValue = string | number | boolean | null | undefined | readonly (string | number | boolean)[];

/**
 * `?a=1&b=x+y` from the parameters in their given order. Absent values, empty
 * strings and empty lists are left out; zero and false are written. Lists are
 * joined by commas. Empty string when nothing is left.
 */
export function toQueryString(params: Readonly<Record<string, QueryValue>>): string {
  const search = new URLSearchParams();
  for (const [name, value] of Object.entries(params)) {
    if (value === null || value === undefined || value === "") continue;
    if (Array.isArray(value)) {
      if (value.length === 0) continue;
      search.append(name, value.map(String).join(","));
    } else {
      search.append(name, String(value));
    }
  }
  const text = search.toString();
  return text === "" ? "" : `?${text}`;
}

/**
 * Resolves a URL the server handed out against the API base URL: absolute URLs
 * stay as they are, `/path` lands on the server's scheme and host.
 */
export function resolveServerUrl(url: string, baseUrl: string): string {
  return new URL(url, baseUrl).toString();
}
