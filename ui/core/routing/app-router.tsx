import type { ReactNode } from "react";
import { unstable_HistoryRouter as HistoryRouter, useRoutes, type RouteObject } from "react-router";
import type { BlockingHistory } from "./blocking-history";
import { BlockingHistoryContext } from "./use-navigation-blocker";

function Routes({ routes }: { readonly routes: RouteObject[] }): ReactNode {
  return useRoutes(routes);
}

/**
 * The app's router: plain routes over a history that can hold moves back (for unsaved
 * changes). It leaves out the loaders, actions and fetchers of the data routers, which
 * the app does not use.
 */
export function AppRouter({ history, routes }: { readonly history: BlockingHistory; readonly routes: RouteObject[] }) {
  return (
    <HistoryRouter history={history}>
      <BlockingHistoryContext value={history}>
        <Routes routes={routes} />
      </BlockingHistoryContext>
    </HistoryRouter>
  );
}
