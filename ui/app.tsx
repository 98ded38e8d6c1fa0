import { UNSAFE_createHashHistory as createHashHistory } from "react-router";
import { CoreProviders } from "./core/providers";
import { AppRouter, BlockingHistory } from "./core/routing";
import type { Navigate } from "./core/session";
import { ShellExtensionsProvider } from "./core/shell/extensions";
import { AppToaster } from "./core/ui/toasts";
import { useUpdateNotifier } from "./core/updates/update-notifier";
import { appRoutes, shellExtensions } from "./routes";

// The route stays in the URL fragment, so the entry page is always the same document.
const history = new BlockingHistory(createHashHistory({ v5Compat: true }));

const navigate: Navigate = (path, { replace }) => {
  if (replace) history.replace(path);
  else history.push(path);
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
        <AppRouter history={history} routes={appRoutes} />
      </ShellExtensionsProvider>
      <AppToaster />
    </CoreProviders>
  );
}
