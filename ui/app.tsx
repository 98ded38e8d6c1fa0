import { createHashRouter } from "react-router";
import { RouterProvider } from "react-router/dom";
import { CoreProviders } from "./core/providers";
import type { Navigate } from "./core/session";
import { ShellExtensionsProvider } from "./core/shell/extensions";
import { AppToaster } from "./core/ui/toasts";
import { useUpdateNotifier } from "./core/updates/update-notifier";
import { appRoutes, shellExtensions } from "./routes";

// The route stays in the URL fragment, so the entry page is always the same document.
const router = createHashRouter(appRoutes);

const navigate: Navigate = (path, { replace }) => {
  void router.navigate(path, { replace });
};

function UpdateChecks(): null {
  useUpdateNotifier();
  return null;
}

/** The UI's root: providers outermost first (theme, cache, session), then the router and the toasts. */
export function App() {
  return (
    <CoreProviders navigate={navigate}>
      <UpdateChecks />
      <ShellExtensionsProvider value={shellExtensions}>
        <RouterProvider router={router} />
      </ShellExtensionsProvider>
      <AppToaster />
    </CoreProviders>
  );
}
