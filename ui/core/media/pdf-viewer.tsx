import { ChevronLeft, ChevronRight } from "lucide-react";
import type { PDFDocumentProxy } from "pdfjs-dist";
import { useEffect, useEffectEvent, useRef, useState, type KeyboardEvent } from "react";
import { defaultApiClient } from "../api/default-client";
import { sessionStore } from "../session/session-store";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { ErrorBlock } from "../ui/error-block";
import { Spinner } from "../ui/spinner";
import { pageWindow, pagingStep, turnPage } from "./page-window";
import { PdfPage } from "./pdf-page";
import { loadPdf } from "./pdf-renderer";
import { pdfSource } from "./pdf-source";
import "./pdf-viewer.css";

export const PDF_LOADING = "Đang tải tài liệu…";
export const PDF_FAILED = "Không mở được tài liệu PDF";

export interface PdfViewerProps {
  readonly url: string;
  /** The file's size in bytes, when known. */
  readonly size?: number | null;
  /** After each successful load. */
  readonly onLoad?: (pageCount: number) => void;
  /** Once per URL, when the last page is reached. */
  readonly onLastPage?: () => void;
  readonly className?: string;
}

/** The content area's width, followed while the viewer is resized. */
function useWidth(element: HTMLElement | null): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    if (!element) return undefined;
    const observer = new ResizeObserver((entries) => {
      const box = entries[0]?.contentRect;
      if (box) setWidth(Math.floor(box.width));
    });
    observer.observe(element);
    return () => {
      observer.disconnect();
    };
  }, [element]);
  return width;
}

function DocumentView({ url, size, onLoad, onLastPage, className }: PdfViewerProps) {
  const [doc, setDoc] = useState<PDFDocumentProxy | null>(null);
  const [current, setCurrent] = useState(1);
  const [error, setError] = useState<string | null>(null);
  const [loadKey, setLoadKey] = useState(0);
  const [area, setArea] = useState<HTMLDivElement | null>(null);
  const lastPageSent = useRef(false);
  const width = useWidth(area);
  const pageCount = doc?.numPages ?? 0;

  const loaded = useEffectEvent((next: PDFDocumentProxy) => {
    setDoc(next);
    setCurrent((page) => Math.min(page, next.numPages));
    setError(null);
    onLoad?.(next.numPages);
  });
  const failed = useEffectEvent((reason: unknown) => {
    const message = reason instanceof Error && reason.message ? reason.message : `${PDF_FAILED}.`;
    setError(message);
  });
  const reachedLastPage = useEffectEvent(() => {
    onLastPage?.();
  });

  useEffect(() => {
    const client = defaultApiClient();
    const task = loadPdf(pdfSource(url, size, client.baseUrl, () => sessionStore.get()?.accessToken ?? ""));
    let live = true;
    task.promise.then(
      (next) => {
        if (live) loaded(next);
      },
      (reason: unknown) => {
        if (live) failed(reason);
      },
    );
    return () => {
      live = false;
      void task.destroy();
    };
  }, [url, size, loadKey]);

  useEffect(() => {
    if (pageCount > 0 && current >= pageCount && !lastPageSent.current) {
      lastPageSent.current = true;
      reachedLastPage();
    }
  }, [pageCount, current]);

  const turn = (step: number) => {
    setCurrent((page) => turnPage(page, step, pageCount));
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const step = pagingStep(event.key);
    if (step === 0) return;
    event.preventDefault();
    turn(step);
  };

  return (
    <div className={cn("flex flex-col overflow-hidden rounded-lg border border-slate-200 dark:border-slate-800", className)}>
      <div className="flex items-center justify-between gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2 text-sm dark:border-slate-800 dark:bg-slate-900">
        <Button
          variant="outline"
          size="sm"
          disabled={!doc || current <= 1}
          onClick={() => {
            turn(-1);
          }}
        >
          <ChevronLeft aria-hidden="true" />
          Trang trước
        </Button>
        <span aria-live="polite" className="text-slate-700 tabular-nums dark:text-slate-200">
          {doc ? `Trang ${String(current)} / ${String(pageCount)}` : PDF_LOADING}
        </span>
        <Button
          variant="outline"
          size="sm"
          disabled={!doc || current >= pageCount}
          onClick={() => {
            turn(1);
          }}
        >
          Trang sau
          <ChevronRight aria-hidden="true" />
        </Button>
      </div>
      <div
        ref={setArea}
        tabIndex={0}
        role="region"
        aria-label="Tài liệu PDF"
        onKeyDown={onKeyDown}
        className="relative min-h-64 flex-1 overflow-auto bg-slate-100 p-2 outline-none focus-visible:ring-2 focus-visible:ring-sky-600 dark:bg-slate-950"
      >
        {error !== null ? (
          <ErrorBlock
            title={PDF_FAILED}
            message={error}
            onRetry={() => {
              setError(null);
              setDoc(null);
              setLoadKey((key) => key + 1);
            }}
          />
        ) : doc ? (
          <div className="relative">
            {pageWindow(current, pageCount).map((page) => (
              <PdfPage
                key={page}
                doc={doc}
                pageNumber={page}
                width={width}
                current={page === current}
                onNavigate={(to) => {
                  setCurrent(turnPage(to, 0, pageCount));
                }}
              />
            ))}
          </div>
        ) : (
          <div className="flex min-h-64 items-center justify-center">
            <Spinner size="lg" label={PDF_LOADING} />
          </div>
        )}
      </div>
    </div>
  );
}

/** The document viewer; a new URL starts afresh (page 1, no error, last page not yet reached). */
export function PdfViewer(props: PdfViewerProps) {
  return <DocumentView key={props.url} {...props} />;
}
