import { useEffect, useState, type ComponentType } from "react";
import { ErrorBlock } from "../ui/error-block";
import { Spinner } from "../ui/spinner";
import type { PdfViewerProps } from "./pdf-viewer";

export type PdfDocumentProps = PdfViewerProps;

export const VIEWER_FAILED = "Không tải được trình xem tài liệu. Vui lòng thử lại.";

let viewer: Promise<ComponentType<PdfViewerProps>> | null = null;

/** The viewer's chunk, loaded once; a failed load is tried again on the next call. */
function loadViewer(): Promise<ComponentType<PdfViewerProps>> {
  viewer ??= import("./pdf-viewer").then(
    (module) => module.PdfViewer,
    (reason: unknown) => {
      viewer = null;
      throw reason;
    },
  );
  return viewer;
}

/** The PDF viewer, whose code (and renderer) load the first time a document is shown. */
export function PdfDocument(props: PdfDocumentProps) {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ viewer: ComponentType<PdfViewerProps> } | { failed: number } | null>(null);

  useEffect(() => {
    let live = true;
    loadViewer().then(
      (loaded) => {
        if (live) setState({ viewer: loaded });
      },
      (reason: unknown) => {
        console.error("The document viewer could not be loaded", reason);
        if (live) setState({ failed: attempt });
      },
    );
    return () => {
      live = false;
    };
  }, [attempt]);

  if (state && "viewer" in state) {
    const Viewer = state.viewer;
    return <Viewer {...props} />;
  }
  if (state?.failed === attempt) {
    return (
      <ErrorBlock
        className={props.className}
        message={VIEWER_FAILED}
        onRetry={() => {
          setAttempt((value) => value + 1);
        }}
      />
    );
  }
  return (
    <div role="status" className="flex min-h-64 items-center justify-center">
      <Spinner size="lg" label="Đang tải tài liệu…" />
    </div>
  );
}
