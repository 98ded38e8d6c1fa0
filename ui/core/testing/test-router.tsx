import { UNSAFE_createMemoryHistory as createMemoryHistory, type RouteObject } from "react-router";
import { AppRouter } from "../routing/app-router";
import { BlockingHistory } from "../routing/blocking-history";

/** The app's router over an in-memory history, for tests; the history is returned to drive it. */
export function testRouter(routes: RouteObject[], initialEntries: string[] = ["/"]) {
  const history = new BlockingHistory(createMemoryHistory({ initialEntries, v5Compat: true }));
  return { history, element: <AppRouter history={history} routes={routes} /> };
}
