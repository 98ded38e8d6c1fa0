/**
 * Typed access to the desktop host's command bridge. The host injects
 * `window.__VELTRANE_HOST__` before any page script runs; in a plain browser
 * it is absent and every host command is unavailable.
 */
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  readonly platform: string;
  /** Where media elements reach the host's media proxy, when the platform needs an http form. */
  readonly mediaBase?: string;
}

declare global {
  interface Window {
    __VELTRANE_HOST__?: unknown;
  }
}

export type StoreCommand =
  | "load"
  | "get_store"
  | "set"
  | "get"
  | "has"
  | "delete"
  | "clear"
  | "reset"
  | "keys"
  | "values"
  | "entries"
  | "length"
  | "reload"
  | "save";

export type CredentialCommand = "get" | "set" | "delete";

export type HostCommand =
  | "greet"
  | "set_capture_protection"
  | `plugin:store|${StoreCommand}`
  | `plugin:credentials|${CredentialCommand}`
  | "plugin:process|exit"
  | "plugin:process|restart"
  | "plugin:updater|check"
  | "plugin:updater|download_and_install";

export type HostArgs = Record<string, unknown>;

function isHostBridge(value: unknown): value is HostBridge {
  if (typeof value !== "object" || value === null) return false;
  const candidate = value as Partial<Record<keyof HostBridge, unknown>>;
  return typeof candidate.invoke === "function" && typeof candidate.platform === "string";
}

/** The host's bridge, or null when the UI runs outside the desktop host. */
export function hostBridge(): HostBridge | null {
  if (typeof window === "undefined") return null;
  const injected = window.__VELTRANE_HOST__;
  return isHostBridge(injected) ? injected : null;
}

export function isInsideHost(): boolean {
  return hostBridge() !== null;
}

function asError(reason: unknown, command: HostCommand): Error {
  if (reason instanceof Error) return reason;
  // The host rejects with plain message strings; keep them as the error text.
  if (typeof reason === "string" && reason !== "") return new Error(reason);
  return new Error(`Host command ${command} failed`);
}

/**
 * Calls a host command. The result type is the caller's statement of what the
 * command returns; callers that depend on its shape should check it.
 * Rejects with an `Error` when there is no host or the host refuses.
 */
export async function invokeHost<T = unknown>(command: HostCommand, args?: HostArgs): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) throw new Error(`Host command ${command} is unavailable outside the desktop host`);
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (reason) {
    throw asError(reason, command);
  }
}
