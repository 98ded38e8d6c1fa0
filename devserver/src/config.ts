/** Settings of one server instance; every value has a default that suits local development. */
export interface ServerSettings {
  /** Lifetime of an access token. Short, so that clients exercise renewal. */
  accessTokenTtlSec: number;
  /** Lifetime of a device session (and of its refresh token). */
  refreshTokenTtlSec: number;
  /** Lifetime of an e-mailed one-time code. */
  otpTtlSec: number;
  /** Wrong guesses after which a one-time code is burnt. */
  otpMaxAttempts: number;
  /** Code resend requests accepted per e-mail address within one minute. */
  resendPerMinute: number;
  /** Interval of keep-alive comments on the event stream. */
  sseKeepAliveMs: number;
  /** The media folder (the stand-in CDN's root); null when the server has none. */
  mediaRoot: string | null;
  /** Public base of the CDN (scheme and host, optionally a path); stored CDN-relative paths are resolved against it. */
  cdnBaseUrl: string;
  /**
   * The stand-in CDN's own address, for what the UI loads without the media scheme: documents read
   * by byte ranges and the video host's player pages. Null: the same as `cdnBaseUrl`.
   */
  cdnDirectUrl: string | null;
}

export const defaultSettings: ServerSettings = {
  accessTokenTtlSec: 15 * 60,
  refreshTokenTtlSec: 30 * 24 * 60 * 60,
  otpTtlSec: 10 * 60,
  otpMaxAttempts: 5,
  resendPerMinute: 3,
  sseKeepAliveMs: 15_000,
  mediaRoot: null,
  cdnBaseUrl: 'https://cdn.veltrane.vn',
  cdnDirectUrl: null,
};

/** Source of the current time, replaceable in tests. */
export interface Clock {
  now(): Date;
}

export const systemClock: Clock = { now: () => new Date() };

export function isoAfter(clock: Clock, seconds: number): string {
  return new Date(clock.now().getTime() + seconds * 1000).toISOString();
}
