import type { HostBridge } from "../host/bridge";

export interface HostCall {
  command: string;
  args: Record<string, unknown> | undefined;
}

export interface FakeHost {
  readonly bridge: HostBridge;
  /** Every command received, in order. */
  readonly calls: HostCall[];
  /** Store files as last saved, by path. */
  readonly files: Map<string, Map<string, unknown>>;
  /** Makes the next call of `command` reject with `reason`. */
  failNext(command: string, reason: unknown): void;
  /** Installs the bridge as the injected host global; returns the function that removes it. */
  install(): () => void;
}

interface OpenStore {
  path: string;
  data: Map<string, unknown>;
}

/**
 * An in-memory stand-in for the desktop host: the store plugin's commands over
 * files kept in a map, plus `greet`.
 */
export function createFakeHost(platform = "linux"): FakeHost {
  const calls: HostCall[] = [];
  const files = new Map<string, Map<string, unknown>>();
  const stores = new Map<number, OpenStore>();
  const failures = new Map<string, unknown>();
  let nextRid = 1;

  function store(args: Record<string, unknown> | undefined): OpenStore {
    const rid = args?.rid;
    const open = typeof rid === "number" ? stores.get(rid) : undefined;
    if (!open) throw new Error(`resource id ${String(rid)} is invalid`);
    return open;
  }

  function key(args: Record<string, unknown> | undefined): string {
    const value = args?.key;
    if (typeof value !== "string") throw new Error("invalid args `key`: expected a string");
    return value;
  }

  function run(command: string, args: Record<string, unknown> | undefined): unknown {
    switch (command) {
      case "greet":
        return `Hello, ${String(args?.name)}! You've been greeted from the host.`;
      case "set_capture_protection":
        if (platform !== "macos") throw new Error("window is not an AppKit window");
        return null;
      case "plugin:store|load":
      case "plugin:store|get_store": {
        const path = args?.path;
        if (typeof path !== "string") throw new Error("invalid args `path`: expected a string");
        for (const [rid, open] of stores) if (open.path === path) return rid;
        if (command === "plugin:store|get_store") return null;
        const rid = nextRid++;
        stores.set(rid, { path, data: new Map(files.get(path)) });
        return rid;
      }
      case "plugin:store|set":
        store(args).data.set(key(args), args?.value);
        return null;
      case "plugin:store|get": {
        const data = store(args).data;
        const name = key(args);
        return [data.get(name) ?? null, data.has(name)];
      }
      case "plugin:store|has":
        return store(args).data.has(key(args));
      case "plugin:store|delete":
        return store(args).data.delete(key(args));
      case "plugin:store|clear":
      case "plugin:store|reset":
        store(args).data.clear();
        return null;
      case "plugin:store|keys":
        return [...store(args).data.keys()];
      case "plugin:store|values":
        return [...store(args).data.values()];
      case "plugin:store|entries":
        return [...store(args).data.entries()];
      case "plugin:store|length":
        return store(args).data.size;
      case "plugin:store|reload": {
        const open = store(args);
        open.data = new Map(files.get(open.path));
        return null;
      }
      case "plugin:store|save": {
        const open = store(args);
        files.set(open.path, new Map(open.data));
        return null;
      }
      default:
        throw new Error(`command ${command} not found`);
    }
  }

  const bridge: HostBridge = {
    platform,
    invoke(command, args) {
      // Values cross the bridge as JSON, so neither side shares objects with the other.
      const received = args === undefined ? undefined : (JSON.parse(JSON.stringify(args)) as Record<string, unknown>);
      calls.push({ command, args: received });
      if (failures.has(command)) {
        const reason = failures.get(command);
        failures.delete(command);
        return Promise.reject(reason as Error);
      }
      try {
        return Promise.resolve(JSON.parse(JSON.stringify(run(command, received))) as unknown);
      } catch (error) {
        return Promise.reject(error as Error);
      }
    },
  };

  return {
    bridge,
    calls,
    files,
    failNext(command, reason) {
      failures.set(command, reason);
    },
    install() {
      window.__VELTRANE_HOST__ = bridge;
      return () => {
        delete window.__VELTRANE_HOST__;
      };
    },
  };
}
