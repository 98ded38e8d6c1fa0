export { ApiError, UploadAbortError, NETWORK_ERROR_MESSAGE, UPLOAD_ABORTED_MESSAGE } from "./api-error";
export { SERVER_MESSAGES, errorText, translateServerMessage } from "./server-messages";
export { toQueryString, type QueryValue } from "./url";
export { camelizeKeys } from "./camelize-keys";
export { createApiClient, type ApiClient, type ApiClientOptions } from "./client";
export type { RequestOptions, FetchFunction } from "./transport";
export { EventStream, INITIAL_BACKOFF_MS, MAX_BACKOFF_MS, type EventSourceLike } from "./event-stream";
export {
  apiRequest,
  apiRequestText,
  defaultApiClient,
  defaultEventStream,
  installApiClient,
  renewAccessToken,
  requestOrgContext,
  resolveServerUrl,
  uploadWithProgress,
} from "./default-client";
export { EventStreamProvider, useEventStream, useServerEvent } from "./event-stream-context";
