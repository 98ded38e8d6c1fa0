import type { HostBridge } from "../../host/bridge";
import { createFakeHost, type FakeHost } from "../../testing/fake-host";

export interface HostWithCredentials {
  readonly host: FakeHost;
  /** Remembered secrets by `service/account`. */
  readonly secrets: Map<string, string>;
  readonly uninstall: () => void;
}

/** The fake host plus the credential commands, installed as the injected host. */
export function installHostWithCredentials(): HostWithCredentials {
  const host = createFakeHost();
  const secrets = new Map<string, string>();

  function credentials(command: string, args: Record<string, unknown> | undefined): unknown {
    const { service, account, secret } = args ?? {};
    if (typeof service !== "string" || typeof account !== "string") throw new Error("invalid args");
    const key = `${service}/${account}`;
    switch (command) {
      case "plugin:credentials|get":
        return secrets.get(key) ?? null;
      case "plugin:credentials|set":
        if (typeof secret !== "string") throw new Error("invalid args `secret`");
        secrets.set(key, secret);
        return null;
      default:
        secrets.delete(key);
        return null;
    }
  }

  const bridge: HostBridge = {
    platform: host.bridge.platform,
    invoke(command, args) {
      if (!command.startsWith("plugin:credentials|")) return host.bridge.invoke(command, args);
      host.calls.push({ command, args });
      try {
        return Promise.resolve(credentials(command, args));
      } catch (error) {
        return Promise.reject(error as Error);
      }
    },
  };
  window.__VELTRANE_HOST__ = bridge;
  return {
    host,
    secrets,
    uninstall: () => {
      delete window.__VELTRANE_HOST__;
    },
  };
}
