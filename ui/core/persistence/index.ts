export {
  CACHE_BUSTER,
  CACHE_MAX_AGE_MS,
  QUERY_CACHE_KEY,
  QUERY_CACHE_STORE_FILE,
  createCachePersister,
  defaultCachePersister,
} from "./cache-persister";
export { CREDENTIAL_SERVICE, hostCredentials, type CredentialStore } from "./credentials";
export { DEVICE_ID_KEY, DEVICE_STORE_FILE, createDeviceIdLookup, deviceIdOf } from "./device-id";
export { openKeyValueStore, type KeyValueStore } from "./key-value-store";
export { QueryCacheProvider } from "./query-cache-provider";
export { QUERY_GC_TIME_MS, QUERY_STALE_TIME_MS, createQueryClient } from "./query-client";
export {
  MAX_REMEMBERED_LOGINS,
  REMEMBERED_LOGINS_KEY,
  RememberedLogins,
  rememberedLogins,
  type RememberedLogin,
} from "./remembered-logins";
