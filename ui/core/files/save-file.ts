import { toast } from "../ui/toast";
import { cleanFileName } from "./file-name";

const BYTE_ORDER_MARK = "\uFEFF";
const UTF8_BYTE_ORDER_MARK = new Uint8Array([0xef, 0xbb, 0xbf]);
/** Long enough for the browser or the desktop window to have read the file behind the link. */
export const REVOKE_DELAY_MS = 40_000;

export interface SaveFileOptions {
  /** The file's media type; text defaults to "text/plain;charset=utf-8", bytes to "application/octet-stream". */
  readonly type?: string;
  /** Puts the UTF-8 byte-order mark in front unless the content already starts with it (CSV for spreadsheet programs). */
  readonly byteOrderMark?: boolean;
  /** Used when nothing is left of the name once it is cleaned. */
  readonly fallbackName?: string;
  /** Tells the user which file was saved; a success toast by default. */
  readonly announce?: (fileName: string) => void;
}

export function savedFileText(fileName: string): string {
  return `Đã lưu tệp “${fileName}”.`;
}

function startsWithMark(bytes: Uint8Array): boolean {
  return UTF8_BYTE_ORDER_MARK.every((byte, index) => bytes[index] === byte);
}

function blobOf(content: string | Uint8Array, { type, byteOrderMark = false }: SaveFileOptions): Blob {
  if (typeof content === "string") {
    const text = byteOrderMark && !content.startsWith(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK + content : content;
    return new Blob([text], { type: type ?? "text/plain;charset=utf-8" });
  }
  // Copied so that the blob holds exactly these bytes, whatever buffer the view shares.
  const bytes = new Uint8Array(content);
  const parts = byteOrderMark && !startsWithMark(bytes) ? [UTF8_BYTE_ORDER_MARK, bytes] : [bytes];
  return new Blob(parts, { type: type ?? "application/octet-stream" });
}

/**
 * Saves text or bytes as a file through a download link, which the browser and the
 * desktop window both turn into a saved file, and announces the file's name.
 * Gives the name the file was saved under (cleaned of characters no platform accepts).
 */
export function saveFile(content: string | Uint8Array, name: string, options: SaveFileOptions = {}): string {
  const fileName = cleanFileName(name, options.fallbackName);
  const url = URL.createObjectURL(blobOf(content, options));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  link.hidden = true;
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => {
      URL.revokeObjectURL(url);
    }, REVOKE_DELAY_MS);
  }
  if (options.announce) options.announce(fileName);
  else toast.success(savedFileText(fileName));
  return fileName;
}
