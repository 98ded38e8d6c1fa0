export type RangeFetch = (url: string, init: RequestInit) => Promise<Response>;

/**
 * The bytes [begin, end) of `url`. A 206 answer is taken as it is; a 200 answer (the server
 * ignored the range) is cut to the range. Any other status is an error.
 */
export async function fetchRange(
  url: string,
  begin: number,
  end: number,
  fetchFn: RangeFetch = (input, init) => globalThis.fetch(input, init),
): Promise<Uint8Array> {
  const response = await fetchFn(url, { headers: { Range: `bytes=${String(begin)}-${String(end - 1)}` } });
  if (!response.ok) throw new Error(`Range request answered ${String(response.status)}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  return response.status === 206 ? bytes : bytes.slice(begin, end);
}
