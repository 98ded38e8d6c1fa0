/** What the HLS engine tells about a fatal error. */
export interface EngineError {
  readonly type: string;
  readonly details?: string;
  /** HTTP status of the failed request, when there was one. */
  readonly status?: number;
}

export const VIDEO_FAILED = "Không phát được video.";
const NETWORK_FAILED = "Lỗi mạng khi tải video.";

/** The sentence shown for a fatal engine error. */
export function engineErrorText(error: EngineError): string {
  if (error.type === "networkError") {
    if (error.status === 403) return "Máy chủ video từ chối truy cập (403). Hãy báo cho giảng viên.";
    if (error.status === 404) return "Không tìm thấy video trên máy chủ (404).";
    if (error.status !== undefined && error.status > 0) return `Lỗi mạng khi tải video (${String(error.status)}).`;
    return NETWORK_FAILED;
  }
  if (error.type === "mediaError") return "Không giải mã được video.";
  return VIDEO_FAILED;
}

const UNSUPPORTED_SOURCE = "Định dạng video không được hỗ trợ hoặc không tải được nguồn.";
const ELEMENT_TEXTS: Partial<Record<number, string>> = {
  1: "Trình phát đã huỷ tải video.",
  2: NETWORK_FAILED,
  3: "Không giải mã được video (codec không được hỗ trợ).",
  4: UNSUPPORTED_SOURCE,
};

/** The sentence shown when the video element itself fails, with the element's own message after it. */
export function elementErrorText(error: { readonly code?: number; readonly message?: string } | null): string {
  const code = error?.code;
  const text = code === undefined ? UNSUPPORTED_SOURCE : (ELEMENT_TEXTS[code] ?? VIDEO_FAILED);
  const message = error?.message?.trim();
  return message ? `${text} (${message})` : text;
}
