// Window tests that WebDriver cannot carry (downloads, restarts, a crashed page, closing) run the
// window on its own with a page script (read by development builds from VELTRANE_PAGE_SCRIPT and
// run in every app page); the script reports to a loopback server of the test.
import { spawn, type ChildProcess, type StdioOptions } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface PageReports {
  /** Where the page script sends its reports (any path, any method). */
  readonly origin: string;
  /** Every request received, in order: its path and query, and its body. */
  readonly received: { path: string; body: string }[];
  close(): void;
}

export async function listenForPageReports(): Promise<PageReports> {
  const received: PageReports["received"] = [];
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk: Buffer) => (body += chunk.toString()));
    req.on("end", () => {
      res.writeHead(204, { "Access-Control-Allow-Origin": "*" }).end();
      received.push({ path: req.url ?? "", body });
    });
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  return {
    origin: `http://127.0.0.1:${(server.address() as AddressInfo).port}`,
    received,
    close: () => server.close(),
  };
}

/** Starts the window with `script` as its page script and `env` added to the environment. */
export function startWithPageScript(
  binary: string,
  script: string,
  env: Record<string, string>,
  stdio: StdioOptions = "ignore",
): ChildProcess {
  const file = join(mkdtempSync(join(tmpdir(), "veltrane-page-")), "page.js");
  writeFileSync(file, script);
  return spawn(binary, [], { env: { ...process.env, ...env, VELTRANE_PAGE_SCRIPT: file }, stdio });
}
