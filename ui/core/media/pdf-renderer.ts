// The modern build: both web views the UI runs in (WebKitGTK 2.50 and Chromium) have what it
// calls (Map.prototype.getOrInsertComputed, Uint8Array.fromBase64).
import { getDocument, GlobalWorkerOptions, PDFDataRangeTransport, type PDFDocumentLoadingTask } from "pdfjs-dist";
import workerUrl from "pdfjs-dist/build/pdf.worker.mjs?worker&url";
import { fetchRange } from "./range-fetch";
import type { PdfSource } from "./pdf-source";

let workerPort: Worker | null = null;

/** The renderer's one module worker, started with the first document. */
function ensureWorker(): void {
  if (workerPort) return;
  workerPort = new Worker(workerUrl, { type: "module", name: "pdf-renderer" });
  GlobalWorkerOptions.workerPort = workerPort;
}

/** Feeds the renderer the byte ranges it asks for, one request each, never retried. */
export class RangeTransport extends PDFDataRangeTransport {
  constructor(
    private readonly url: string,
    length: number,
  ) {
    super(length, null);
  }

  override requestDataRange(begin: number, end: number): void {
    fetchRange(this.url, begin, end).then(
      (chunk) => {
        this.onDataRange(begin, chunk);
      },
      (reason: unknown) => {
        console.warn("PDF range request failed", reason);
      },
    );
  }
}

/** Starts loading the document as `source` says. */
export function loadPdf(source: PdfSource): PDFDocumentLoadingTask {
  ensureWorker();
  switch (source.kind) {
    case "api":
      return getDocument({ url: source.url, httpHeaders: { Authorization: `Bearer ${source.token}` } });
    case "ranges":
      return getDocument({
        range: new RangeTransport(source.url, source.length),
        disableAutoFetch: true,
        disableStream: true,
      });
    case "plain":
      return getDocument({ url: source.url });
  }
}
