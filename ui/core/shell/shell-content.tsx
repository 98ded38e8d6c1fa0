import { Outlet, useLocation } from "react-router";
import { PageSuspense } from "./lazy-page";
import { PageErrorBoundary } from "./page-error-boundary";

/** The routed page, with a skeleton while its code loads and the error block if it fails. */
export function ShellContent() {
  const { pathname } = useLocation();
  return (
    <main id="main-content" className="min-h-0 flex-1 overflow-y-auto">
      <PageErrorBoundary resetKey={pathname}>
        <PageSuspense>
          <Outlet />
        </PageSuspense>
      </PageErrorBoundary>
    </main>
  );
}
