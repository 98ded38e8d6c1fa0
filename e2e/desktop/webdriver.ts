// A minimal W3C WebDriver client for WebKitWebDriver, which drives the desktop window.
import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => {
        resolve(port);
      });
    });
  });
}

interface WireAnswer {
  value: unknown;
}

export class WebDriverError extends Error {}

export class DesktopSession {
  private constructor(
    private readonly base: string,
    private readonly id: string,
  ) {}

  static async start(driverUrl: string, binary: string, args: string[]): Promise<DesktopSession> {
    const answer = await send(driverUrl, "POST", "/session", {
      capabilities: {
        alwaysMatch: {
          browserName: "veltrane",
          "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
        },
      },
    });
    const value = answer as { sessionId: string };
    return new DesktopSession(driverUrl, value.sessionId);
  }

  private call(method: string, path: string, body?: unknown): Promise<unknown> {
    return send(this.base, method, `/session/${this.id}${path}`, body);
  }

  url(): Promise<string> {
    return this.call("GET", "/url") as Promise<string>;
  }
  title(): Promise<string> {
    return this.call("GET", "/title") as Promise<string>;
  }
  async navigate(url: string): Promise<void> {
    await this.call("POST", "/url", { url });
  }
  async refresh(): Promise<void> {
    await this.call("POST", "/refresh", {});
  }
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call("POST", "/execute/sync", { script, args }) as Promise<T>;
  }
  /** Runs `script` whose last argument is the callback that ends it. */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call("POST", "/execute/async", { script, args }) as Promise<T>;
  }
  async screenshot(): Promise<Buffer> {
    const base64 = (await this.call("GET", "/screenshot")) as string;
    return Buffer.from(base64, "base64");
  }
  /** The first element matching a CSS selector, waiting up to `timeoutMs` for it to appear. */
  async find(selector: string, timeoutMs = 10_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const found = (await this.call("POST", "/element", { using: "css selector", value: selector })) as Record<
          string,
          string
        >;
        const id = Object.values(found)[0];
        if (id) return id;
      } catch (error) {
        if (Date.now() > deadline) throw error;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  /**
   * Fills an input the way typing does for the page's scripts (WebKitGTK's driver has no
   * keyboard input): the native value setter, then an input event.
   */
  async fill(selector: string, text: string): Promise<void> {
    await this.find(selector);
    await this.execute(
      `const [selector, text] = arguments;
       const input = document.querySelector(selector);
       input.focus();
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
       input.dispatchEvent(new Event("input", { bubbles: true }));`,
      [selector, text],
    );
  }
  async click(selector: string): Promise<void> {
    await this.find(selector);
    await this.execute("document.querySelector(arguments[0]).click();", [selector]);
  }
  async end(): Promise<void> {
    await this.call("DELETE", "");
  }
}

async function send(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as WireAnswer;
  if (!response.ok) {
    const error = answer.value as { error?: string; message?: string };
    throw new WebDriverError(`${method} ${path}: ${error.error ?? response.status}: ${error.message ?? ""}`);
  }
  return answer.value;
}

/** Starts WebKitWebDriver on a free loopback port and waits until it answers. */
export async function startDriver(): Promise<{ url: string; process: ChildProcess }> {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], { stdio: ["ignore", "inherit", "inherit"] });
  const url = `http://127.0.0.1:${port}`;
  for (let attempt = 0; attempt < 100; attempt++) {
    try {
      await fetch(`${url}/status`);
      return { url, process: driver };
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  driver.kill();
  throw new Error("WebKitWebDriver did not start");
}

export interface DesktopWindow {
  readonly session: DesktopSession;
  close(): Promise<void>;
}

/** Starts the driver and the application's window under it; `close` ends both. */
export async function openDesktopWindow(binary: string): Promise<DesktopWindow> {
  const driver = await startDriver();
  try {
    const session = await DesktopSession.start(driver.url, binary, []);
    return {
      session,
      async close() {
        await session.end().catch(() => undefined);
        driver.process.kill();
      },
    };
  } catch (error) {
    driver.process.kill();
    throw error;
  }
}
