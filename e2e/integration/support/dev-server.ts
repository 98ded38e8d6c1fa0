// What every integration suite needs: the dev server on a free loopback port with a fresh
// database and the seed accounts, and a session storage kept in memory.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { buildServer, type BuildServerOptions } from "../../../devserver/src/app.ts";
import type { KeyedStorage } from "../../../ui/core/session/session-store.ts";

/** The seed accounts' password. */
export const PASSWORD = "Veltrane@123";

export interface RunningServer {
  /** `http://127.0.0.1:<port>`, without a path. */
  readonly origin: string;
  readonly close: () => Promise<void>;
}

/** Starts the dev server with its dev routes over a new database in a folder named from `prefix`. */
export async function startDevServer(
  prefix: string,
  options: Pick<BuildServerOptions, "settings" | "clock"> = {},
): Promise<RunningServer> {
  const server = await buildServer({
    dbPath: join(mkdtempSync(join(tmpdir(), prefix)), "db.sqlite"),
    port: 0,
    host: "127.0.0.1",
    devRoutes: true,
    seed: { demoPassword: PASSWORD },
    ...options,
  });
  const address = server.server.address();
  return {
    origin: `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`,
    close: async () => {
      await server.close();
    },
  };
}

export class MemoryStorage implements KeyedStorage {
  readonly items = new Map<string, string>();
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
}
