import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { onTestFinished, vi } from "vitest";
import { installApiClient } from "../../core/api";
import { json, type RecordedRequest } from "../../core/api/testing/fake-fetch";
import type { CredentialStore } from "../../core/persistence";
import { RememberedLogins } from "../../core/persistence";
import type { Session } from "../../core/session";
import { memoryStorage } from "../../core/session/testing/fixtures";
import { platformRoute, sessionHarness, type Routes as ServerRoutes } from "../../core/session/testing/harness";
import { AuthServicesProvider, type AuthServices } from "../auth-services";
import type { DeviceInfo } from "../../core/device/device-info";

export const DEVICE: DeviceInfo = {
  deviceType: "desktop",
  deviceName: "Veltrane Learning Desktop",
  deviceId: "2b0c7f0e-8c4e-4f7a-9a55-1f4f8a3d2e10",
  location: "Hà Nội, Việt Nam",
};

/** The error envelope the server sends. */
export function failure(status: number, message: string): Response {
  return json(status, { error: "Error", message });
}

export function ok(data: unknown = null): Response {
  return json(200, { data });
}

/** A credential store in memory: the passwords that remembered sign-ins keep. */
export function memoryCredentials(initial: Record<string, string> = {}): CredentialStore & { readonly secrets: Map<string, string> } {
  const secrets = new Map(Object.entries(initial));
  return {
    secrets,
    get: (email) => Promise.resolve(secrets.get(email.trim().toLowerCase()) ?? null),
    set: (email, password) => {
      secrets.set(email.trim().toLowerCase(), password);
      return Promise.resolve(true);
    },
    delete: (email) => {
      secrets.delete(email.trim().toLowerCase());
      return Promise.resolve();
    },
  };
}

/** Remembered sign-ins over an in-memory list and credential store; `entries` most recent first. */
export function rememberedLoginsInMemory(entries: readonly { email: string; password?: string }[] = []) {
  const storage = memoryStorage({
    "vt.remembered-logins": JSON.stringify(entries.map(({ email, password }) => ({ email, hasPassword: password !== undefined }))),
  });
  const credentials = memoryCredentials(
    Object.fromEntries(entries.flatMap(({ email, password }) => (password === undefined ? [] : [[email.toLowerCase(), password]]))),
  );
  return { storage, credentials, logins: new RememberedLogins(() => storage, credentials) };
}

/** Shows where the page under test navigated to, and with which state. */
function LocationProbe() {
  const location = useLocation();
  return (
    <output data-testid="location" data-path={location.pathname} data-state={JSON.stringify(location.state ?? null)}>
      {location.pathname}
    </output>
  );
}

export interface AuthPageOptions {
  /** Path of the page under test and its navigation state. */
  readonly path: string;
  readonly state?: unknown;
  /** Server answers by "METHOD /path"; unlisted calls answer 404. */
  readonly server?: ServerRoutes;
  readonly session?: Session;
  readonly rememberedLogins?: RememberedLogins;
}

/**
 * Renders one signed-out page at its path, inside the session provider, with a
 * fake server behind the module-level request functions, recorded toasts, and
 * a probe at every other path that tells where the page went.
 */
export function renderAuthPage(page: ReactElement, options: AuthPageOptions) {
  const harness = sessionHarness({
    ...(options.session ? { session: options.session } : {}),
    route: platformRoute(options.server ?? {}),
  });
  onTestFinished(installApiClient(harness.api));
  const deviceInfo = vi.fn(() => Promise.resolve(DEVICE));
  const remembered = options.rememberedLogins ?? rememberedLoginsInMemory().logins;
  const services: AuthServices = { deviceInfo, rememberedLogins: remembered };
  const view = render(
    <harness.Wrapper>
      <AuthServicesProvider services={services}>
        <MemoryRouter initialEntries={[{ pathname: options.path, state: options.state }]}>
          <Routes>
            <Route path={options.path} element={page} />
            <Route path="*" element={<LocationProbe />} />
          </Routes>
        </MemoryRouter>
      </AuthServicesProvider>
    </harness.Wrapper>,
  );
  return {
    ...view,
    ...harness,
    deviceInfo,
    /** Requests to one path, in order. */
    requests: (path: string): RecordedRequest[] => harness.server.to(path),
  };
}

/** Reads the probe: the path the page navigated to and the state it handed over. */
export function landedAt(container: HTMLElement): { path: string; state: unknown } | null {
  const probe = container.querySelector<HTMLOutputElement>("output[data-testid=location]");
  if (!probe) return null;
  return { path: probe.dataset.path ?? "", state: JSON.parse(probe.dataset.state ?? "null") as unknown };
}
