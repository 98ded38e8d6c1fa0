import { Suspense } from "react";
import { Outlet, useLocation } from "react-router";
import { LoadingSkeleton } from "../ui/loading-skeleton";
import { PageErrorBoundary } from "./page-error-boundary";

/** The routed page, with a skeleton while its code loads and the error block if it fails. */
export function ShellContent() {
  const { pathname } = useLocation();
  return (
    <main id="main-content" className="min-h-0 flex-1 overflow-y-auto">
      <PageErrorBoundary resetKey={pathname}>
        <Suspense fallback={<LoadingSkeleton className="mx-auto w-full max-w-5xl p-4 md:p-6" />}>
          <Outlet />
        </Suspense>
      </PageErrorBoundary>
    </main>
  );
}
