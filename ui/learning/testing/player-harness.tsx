import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { onTestFinished } from "vitest";
import { installApiClient } from "../../core/api";
import { json, type RecordedRequest } from "../../core/api/testing/fake-fetch";
import { session } from "../../core/session/testing/fixtures";
import { platformRoute, sessionHarness, type Routes as ServerRoutes } from "../../core/session/testing/harness";

export const ok = (data: unknown = null) => json(200, { data });
export const failure = (status: number, message: string, extra: Record<string, unknown> = {}) =>
  json(status, { error: "Error", message, ...extra });

function LocationProbe() {
  const location = useLocation();
  return (
    <output data-testid="location" data-state={JSON.stringify(location.state ?? null)}>
      {location.pathname}
    </output>
  );
}

export interface PlayerPageOptions {
  /** The route pattern the page is mounted at, and the address opened. */
  readonly pattern: string;
  readonly path: string;
  readonly server: ServerRoutes;
}

/** One learner page at its address, over a fake server behind the module-level request function, with recorded toasts. */
export function renderPlayerPage(page: ReactElement, { pattern, path, server }: PlayerPageOptions) {
  const harness = sessionHarness({ session: session(), route: platformRoute(server) });
  onTestFinished(installApiClient(harness.api));
  const view = render(
    <harness.Wrapper>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path={pattern} element={page} />
          <Route path="*" element={<LocationProbe />} />
        </Routes>
      </MemoryRouter>
    </harness.Wrapper>,
  );
  return { ...view, ...harness, requests: (requestPath: string): RecordedRequest[] => harness.server.to(requestPath) };
}
