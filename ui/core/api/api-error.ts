import { isRecord } from "../contract/is-record";

export const NETWORK_ERROR_MESSAGE = "Không thể kết nối tới máy chủ. Vui lòng thử lại.";
export const UPLOAD_ABORTED_MESSAGE = "Đã huỷ tải lên";

export interface ApiErrorFields {
  statusCode: number;
  error: string;
  message: string;
  details?: readonly unknown[];
  code?: string | null;
}

/** Every HTTP or transport failure of a server call. */
export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly statusCode: number;
  readonly error: string;
  readonly details: readonly unknown[];
  /** The server's machine-readable code; null when it sent none or a non-string one. */
  readonly code: string | null;

  constructor(fields: ApiErrorFields) {
    super(fields.message);
    this.statusCode = fields.statusCode;
    this.error = fields.error;
    this.details = fields.details ?? [];
    this.code = fields.code ?? null;
  }
}

/** Raised only by `uploadWithProgress` when its upload is cancelled. */
export class UploadAbortError extends Error {
  override readonly name = "UploadAbortError";

  constructor() {
    super(UPLOAD_ABORTED_MESSAGE);
  }
}

export function networkError(): ApiError {
  return new ApiError({ statusCode: 0, error: "NetworkError", message: NETWORK_ERROR_MESSAGE });
}

export interface HttpErrorParts {
  /** False for the variants whose errors never carry a code. */
  readonly code?: boolean;
  /** False for the upload variant, whose errors never carry details. */
  readonly details?: boolean;
}

/** The error for a non-2xx answer, from its parsed body (undefined when the body was empty or not JSON). */
export function httpError(status: number, body: unknown, parts: HttpErrorParts = {}): ApiError {
  const withCode = parts.code ?? true;
  const withDetails = parts.details ?? true;
  const envelope = isRecord(body) ? body : {};
  const { error, message, details, code } = envelope;
  return new ApiError({
    statusCode: status,
    error: typeof error === "string" && error !== "" ? error : "UnknownError",
    message: typeof message === "string" && message !== "" ? message : `Yêu cầu thất bại (${status})`,
    details: withDetails && Array.isArray(details) ? (details as unknown[]) : [],
    code: withCode && typeof code === "string" ? code : null,
  });
}

/** The `data` member of a parsed answer body, undefined when there is none. */
export function envelopeData(body: unknown): unknown {
  return isRecord(body) ? body.data : undefined;
}

/** JSON of an answer body; an empty or non-JSON body counts as none. */
export function parseJsonBody(text: string): unknown {
  if (text.trim() === "") return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function isAbortError(reason: unknown): boolean {
  return reason instanceof DOMException
    ? reason.name === "AbortError"
    : reason instanceof Error && reason.name === "AbortError";
}
