import type { PDFDocumentProxy, PDFPageProxy, PageViewport } from "pdfjs-dist";
import { TextLayer } from "pdfjs-dist";
import { useEffect, useEffectEvent, useRef } from "react";
import { cn } from "../ui/cn";

interface PdfLink {
  readonly rect: [number, number, number, number];
  readonly url?: string;
  readonly page?: number;
}

async function pageLinks(doc: PDFDocumentProxy, page: PDFPageProxy, viewport: PageViewport): Promise<PdfLink[]> {
  const annotations = (await page.getAnnotations({ intent: "display" })) as Record<string, unknown>[];
  const links: PdfLink[] = [];
  for (const annotation of annotations) {
    if (annotation.subtype !== "Link" || !Array.isArray(annotation.rect)) continue;
    const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(annotation.rect as number[]) as number[];
    if (x1 === undefined || y1 === undefined || x2 === undefined || y2 === undefined) continue;
    const rect: PdfLink["rect"] = [Math.min(x1, x2), Math.min(y1, y2), Math.abs(x2 - x1), Math.abs(y2 - y1)];
    if (typeof annotation.url === "string") {
      links.push({ rect, url: annotation.url });
      continue;
    }
    try {
      const dest = typeof annotation.dest === "string" ? await doc.getDestination(annotation.dest) : annotation.dest;
      const ref: unknown = Array.isArray(dest) ? dest[0] : null;
      if (typeof ref === "number") links.push({ rect, page: ref + 1 });
      else if (ref && typeof ref === "object") links.push({ rect, page: (await doc.getPageIndex(ref as never)) + 1 });
    } catch {
      // A broken destination is no link.
    }
  }
  return links;
}

function linkLayer(container: HTMLElement, links: PdfLink[], onNavigate: (page: number) => void): void {
  container.replaceChildren(
    ...links.map(({ rect, url, page }) => {
      const anchor = document.createElement("a");
      Object.assign(anchor.style, {
        left: `${String(rect[0])}px`,
        top: `${String(rect[1])}px`,
        width: `${String(rect[2])}px`,
        height: `${String(rect[3])}px`,
      });
      if (url) {
        anchor.href = url;
        anchor.target = "_blank";
        anchor.rel = "noopener noreferrer";
      } else if (page !== undefined) {
        anchor.href = "#";
        anchor.addEventListener("click", (event) => {
          event.preventDefault();
          onNavigate(page);
        });
      }
      return anchor;
    }),
  );
}

export interface PdfPageProps {
  readonly doc: PDFDocumentProxy;
  readonly pageNumber: number;
  /** The content area's width in CSS pixels. */
  readonly width: number;
  readonly current: boolean;
  readonly onNavigate: (page: number) => void;
}

/** One page: its picture, its selectable text and its links, as wide as `width`. */
export function PdfPage({ doc, pageNumber, width, current, onNavigate }: PdfPageProps) {
  const pageRef = useRef<HTMLDivElement>(null);
  const drawingRef = useRef<HTMLDivElement>(null);
  const linksRef = useRef<HTMLDivElement>(null);
  const navigate = useEffectEvent((page: number) => {
    onNavigate(page);
  });

  useEffect(() => {
    const box = pageRef.current;
    const drawing = drawingRef.current;
    const linkBox = linksRef.current;
    if (!box || !drawing || !linkBox || width <= 0) return undefined;
    const run = { cancelled: false };
    const cancelled = () => run.cancelled;
    let stop = () => {};
    void (async () => {
      const page = await doc.getPage(pageNumber);
      if (cancelled()) return;
      const viewport = page.getViewport({ scale: width / page.getViewport({ scale: 1 }).width });
      const ratio = window.devicePixelRatio || 1;
      // A fresh canvas and text layer each time: a render still being cancelled keeps its own,
      // and the page shown stays in place until the new drawing is complete.
      const canvas = document.createElement("canvas");
      canvas.className = "block size-full";
      canvas.width = Math.floor(viewport.width * ratio);
      canvas.height = Math.floor(viewport.height * ratio);
      const text = document.createElement("div");
      text.className = "textLayer";
      const render = page.render({
        canvas,
        viewport,
        transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
      });
      const textLayer = new TextLayer({ textContentSource: page.streamTextContent(), container: text, viewport });
      stop = () => {
        render.cancel();
        textLayer.cancel();
      };
      await Promise.all([render.promise, textLayer.render()]);
      if (cancelled()) return;
      box.style.setProperty("--total-scale-factor", String(viewport.scale));
      box.style.height = `${String(viewport.height)}px`;
      drawing.replaceChildren(canvas, text);
      box.dataset.rendered = "true";
      const links = await pageLinks(doc, page, viewport);
      if (!cancelled()) linkLayer(linkBox, links, navigate);
    })().catch((reason: unknown) => {
      if (!cancelled()) console.warn("PDF page could not be drawn", reason);
    });
    return () => {
      run.cancelled = true;
      stop();
    };
  }, [doc, pageNumber, width]);

  return (
    <div
      ref={pageRef}
      data-page={pageNumber}
      aria-hidden={current ? undefined : true}
      className={cn(
        "pdf-page relative w-full bg-white shadow-sm",
        !current && "pointer-events-none invisible absolute inset-x-0 top-0",
      )}
    >
      <div ref={drawingRef} className="contents" />
      <div ref={linksRef} className="pdf-links" />
    </div>
  );
}
