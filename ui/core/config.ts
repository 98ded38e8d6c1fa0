/**
 * Deployment values fixed when the UI is built. This is the only module that
 * reads `import.meta.env`; everything else receives an `AppConfig`.
 */
export interface AppConfig {
  /** Absolute URL of the REST API, path `/api/v1`, without a trailing slash. */
  readonly apiBaseUrl: string;
  /** Host name of the content delivery network whose URLs are rewritten to the media scheme. */
  readonly cdnHost: string;
  /** Address of the IP-geolocation service, ending in `/json/`. */
  readonly geoUrl: string;
}

export type BuildEnv = Readonly<Record<string, string | boolean | undefined>>;

export const defaultConfig: AppConfig = {
  apiBaseUrl: "http://127.0.0.1:8787/api/v1",
  cdnHost: "cdn.veltrane.vn",
  geoUrl: "http://127.0.0.1:8787/geo/json/",
};

function setting(env: BuildEnv, name: string, fallback: string): string {
  const value = env[name];
  if (typeof value !== "string") return fallback;
  const trimmed = value.trim();
  return trimmed === "" ? fallback : trimmed;
}

export function readConfig(env: BuildEnv): AppConfig {
  return {
    // Paths such as `/auth/context` are appended to the base, so a trailing slash would double up.
    apiBaseUrl: setting(env, "VITE_API_BASE_URL", defaultConfig.apiBaseUrl).replace(/\/+$/, ""),
    cdnHost: setting(env, "VITE_CDN_HOST", defaultConfig.cdnHost).toLowerCase(),
    geoUrl: setting(env, "VITE_GEO_URL", defaultConfig.geoUrl),
  };
}

export const appConfig: AppConfig = readConfig(import.meta.env);
