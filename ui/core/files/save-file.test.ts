import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { recordToasts } from "../ui/testing/record-toasts";
import { REVOKE_DELAY_MS, saveFile, savedFileText } from "./save-file";

interface Download {
  readonly name: string;
  readonly href: string;
  readonly attached: boolean;
}

let blobs: Map<string, Blob>;
let downloads: Download[];
let revoked: string[];

function catchClicks(event: MouseEvent) {
  const link = event.target;
  if (!(link instanceof HTMLAnchorElement)) return;
  event.preventDefault();
  downloads.push({ name: link.download, href: link.href, attached: link.isConnected });
}

beforeEach(() => {
  blobs = new Map();
  downloads = [];
  revoked = [];
  let next = 0;
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    const url = `blob:veltrane/${++next}`;
    blobs.set(url, blob as Blob);
    return url;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => {
    revoked.push(url);
  });
  document.addEventListener("click", catchClicks);
});

afterEach(() => {
  document.removeEventListener("click", catchClicks);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function savedBytes(href: string): Promise<number[]> {
  const blob = blobs.get(href);
  if (!blob) throw new Error(`No blob behind ${href}`);
  // jsdom's Blob has no arrayBuffer(); its FileReader reads it.
  const buffer = await new Promise<ArrayBuffer>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (reader.result instanceof ArrayBuffer) resolve(reader.result);
    };
    reader.onerror = () => {
      reject(new Error("The blob could not be read"));
    };
    reader.readAsArrayBuffer(blob);
  });
  return [...new Uint8Array(buffer)];
}

const utf8 = (text: string) => [...new TextEncoder().encode(text)];
const MARK = [0xef, 0xbb, 0xbf];

describe("saveFile", () => {
  it.each([
    ["text", "a,b\nđ,1", {}, utf8("a,b\nđ,1"), "text/plain;charset=utf-8"],
    ["text with a mark", "a,b", { byteOrderMark: true, type: "text/csv;charset=utf-8" }, [...MARK, ...utf8("a,b")], "text/csv;charset=utf-8"],
    ["text that has its mark already", "\uFEFFa,b", { byteOrderMark: true }, [...MARK, ...utf8("a,b")], "text/plain;charset=utf-8"],
    ["bytes", new Uint8Array([1, 2, 3]), {}, [1, 2, 3], "application/octet-stream"],
    ["bytes with a mark", new Uint8Array([0x61]), { byteOrderMark: true }, [...MARK, 0x61], "application/octet-stream"],
    ["bytes that have their mark already", new Uint8Array([...MARK, 0x61]), { byteOrderMark: true }, [...MARK, 0x61], "application/octet-stream"],
  ])("writes %s", async (_, content, options, bytes, type) => {
    saveFile(content, "tep.csv", { ...options, announce: () => undefined });
    const [download] = downloads;
    expect(download?.name).toBe("tep.csv");
    expect(await savedBytes(download?.href ?? "")).toEqual(bytes);
    expect(blobs.get(download?.href ?? "")?.type).toBe(type);
  });

  it("saves only the bytes of the view it is given", async () => {
    const buffer = new Uint8Array([9, 1, 2, 9]).buffer;
    saveFile(new Uint8Array(buffer, 1, 2), "tep.bin", { announce: () => undefined });
    expect(await savedBytes(downloads[0]?.href ?? "")).toEqual([1, 2]);
  });

  it("clicks a link in the page, takes it away, and frees the file later", () => {
    vi.useFakeTimers();
    saveFile("x", "tep.txt", { announce: () => undefined });
    expect(downloads).toHaveLength(1);
    expect(downloads[0]?.attached).toBe(true);
    expect(document.querySelector("a[download]")).toBeNull();
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(REVOKE_DELAY_MS);
    expect(revoked).toEqual([downloads[0]?.href]);
  });

  it("saves under the cleaned name and announces it", () => {
    const announced: string[] = [];
    const name = saveFile("x", "Báo cáo: 3/2026.csv", { announce: (saved) => announced.push(saved) });
    expect(name).toBe("Báo cáo_ 3_2026.csv");
    expect(downloads[0]?.name).toBe("Báo cáo_ 3_2026.csv");
    expect(announced).toEqual(["Báo cáo_ 3_2026.csv"]);
    expect(savedFileText(name)).toBe("Đã lưu tệp “Báo cáo_ 3_2026.csv”.");
  });

  it("tells the user with a success toast by default", () => {
    const toasts = recordToasts();
    saveFile("x", "bao-cao.csv");
    expect(toasts).toEqual([{ kind: "success", message: "Đã lưu tệp “bao-cao.csv”." }]);
  });

  it("uses the fallback name when nothing is left of the name", () => {
    expect(saveFile("x", "???", { fallbackName: "bao-cao.csv", announce: () => undefined })).toBe("bao-cao.csv");
  });
});
