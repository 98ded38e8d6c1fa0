import { appConfig } from "../config";
import { isRecord } from "../contract/is-record";
import { deviceIdOf } from "../persistence";

export const DEVICE_TYPE = "desktop";
export const DEVICE_NAME = "Veltrane Learning Desktop";
/** The longest a sign-in step waits for the location. */
export const LOCATION_TIMEOUT_MS = 3000;

/** What every sign-in step tells the server about this computer. */
export interface DeviceInfo {
  readonly deviceType: string;
  readonly deviceName: string;
  readonly deviceId: string;
  /** "City, Country", or null when it is not known. */
  readonly location: string | null;
}

/** The part of fetch that the location lookup uses. */
export type LocationFetch = (
  address: string,
  init: { readonly signal: AbortSignal },
) => Promise<Pick<Response, "ok" | "json">>;

// The geolocation service is not the platform server, so the API's request function cannot reach it.
const runtimeFetch: LocationFetch = (address, init) => fetch(address, init);

/** "City, Country" from the service's answer; null unless it reports success with a place. */
export function placeOf(answer: unknown): string | null {
  if (!isRecord(answer) || answer.status !== "success") return null;
  const parts = [answer.city, answer.country]
    .filter((part): part is string => typeof part === "string")
    .map((part) => part.trim())
    .filter((part) => part !== "");
  return parts.length > 0 ? parts.join(", ") : null;
}

export interface LocationLookupOptions {
  /** The service's address, ending in `/json/`. */
  readonly url?: string;
  readonly fetch?: LocationFetch;
  readonly timeoutMs?: number;
}

/**
 * The computer's whereabouts from the IP-geolocation service, best effort: any
 * failure, or no answer within the time limit, gives null and never an error.
 */
export async function lookupLocation({
  url = appConfig.geoUrl,
  fetch = runtimeFetch,
  timeoutMs = LOCATION_TIMEOUT_MS,
}: LocationLookupOptions = {}): Promise<string | null> {
  const address = `${url}${url.includes("?") ? "&" : "?"}fields=status,city,country`;
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  // Also ends the wait for a service that ignores the cancellation.
  const expiry = new Promise<null>((resolve) => {
    timer = setTimeout(() => {
      controller.abort();
      resolve(null);
    }, timeoutMs);
  });
  const lookup = (async () => {
    try {
      const response = await fetch(address, { signal: controller.signal });
      return response.ok ? placeOf(await response.json()) : null;
    } catch {
      return null;
    }
  })();
  try {
    return await Promise.race([lookup, expiry]);
  } finally {
    clearTimeout(timer);
  }
}

export interface DeviceInfoSources {
  readonly deviceId?: () => Promise<string>;
  readonly location?: () => Promise<string | null>;
}

/** The four device fields; the identifier and the location are looked up at the same time. */
export async function deviceInfo({
  deviceId = deviceIdOf,
  location = () => lookupLocation(),
}: DeviceInfoSources = {}): Promise<DeviceInfo> {
  const [id, place] = await Promise.all([deviceId(), location()]);
  return { deviceType: DEVICE_TYPE, deviceName: DEVICE_NAME, deviceId: id, location: place };
}
