// Files the page saves (exports, templates) land in the user's download folder byte for byte,
// under a safe and free name, and the page is told where each one went. WebDriver refuses
// downloads, so the window runs on its own with a page script (development builds) that saves
// the files and reports what the page was told to a loopback server of the test.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

const binary = resolve(process.env.VELTRANE_BINARY ?? "build/host/veltrane");
const home = mkdtempSync(join(tmpdir(), "veltrane-downloads-"));
const downloads = join(home, "Tải xuống");
const CSV = "Họ tên,Điểm\nNguyễn Văn An,8.5\n";

// [suggested name, text, link form]
const saves: [string, string, "blob" | "data"][] = [
  ["báo cáo.csv", CSV, "blob"],
  ["báo cáo.csv", "a,b\n", "data"],
  ["../../x", "x\n", "blob"],
  ["a/b", "x\n", "blob"],
  ["ten\u0001\u0007.csv", "x\n", "blob"],
  ["..", "x\n", "data"],
];

const pageScript = (reportUrl: string) => `
(async () => {
  const save = (name, text, form) => new Promise((resolve) => {
    window.addEventListener("veltrane:download", (event) => resolve(event.detail), { once: true });
    const bytes = new TextEncoder().encode("\\uFEFF" + text);
    const link = document.createElement("a");
    link.download = name;
    link.href = form === "blob" ? URL.createObjectURL(new Blob([bytes], { type: "text/csv" }))
      : "data:text/csv;charset=utf-8;base64," + btoa(String.fromCharCode(...bytes));
    document.body.append(link);
    link.click();
    link.remove();
  });
  const told = [];
  for (const [name, text, form] of ${JSON.stringify(saves)}) told.push(await save(name, text, form));
  await fetch(${JSON.stringify(reportUrl)}, { method: "POST", body: JSON.stringify(told) });
})();`;

interface Saved {
  ok: boolean;
  name: string;
  path?: string;
  error?: string;
}

describe("downloads in the desktop window", () => {
  let told: Saved[] = [];
  let stop: (() => void) | undefined;

  before(async () => {
    let received: (value: Saved[]) => void = () => undefined;
    const report = new Promise<Saved[]>((done) => (received = done));
    const server = createServer((req, res) => {
      let body = "";
      req.on("data", (chunk: Buffer) => (body += chunk.toString()));
      req.on("end", () => {
        res.writeHead(204, { "Access-Control-Allow-Origin": "*" }).end();
        if (req.method === "POST") received(JSON.parse(body) as Saved[]);
      });
    });
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    const { port } = server.address() as AddressInfo;

    const config = join(home, "config");
    mkdirSync(config, { recursive: true });
    writeFileSync(join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
    const script = join(home, "page-script.js");
    writeFileSync(script, pageScript(`http://127.0.0.1:${port}/report`));
    const app = spawn(binary, [], {
      env: { ...process.env, XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(home, "data"), VELTRANE_PAGE_SCRIPT: script },
      stdio: ["ignore", "ignore", "inherit"],
    });
    stop = () => {
      app.kill();
      server.close();
    };
    const exited = new Promise<never>((_, fail) => app.once("exit", (code) => { fail(new Error(`the window ended: ${code}`)); }));
    const limit = new Promise<never>((_, fail) => setTimeout(() => { fail(new Error("no report from the page")); }, 60_000).unref());
    told = await Promise.race([report, exited, limit]);
  });

  after(() => stop?.());

  it("saves a CSV byte for byte, and a second one under a free name", () => {
    assert.deepEqual(told.slice(0, 2), [
      { ok: true, name: "báo cáo.csv", path: join(downloads, "báo cáo.csv") },
      { ok: true, name: "báo cáo (1).csv", path: join(downloads, "báo cáo (1).csv") },
    ]);
    assert.deepEqual(readFileSync(join(downloads, "báo cáo.csv")), Buffer.from("\uFEFF" + CSV, "utf8"));
    assert.deepEqual(readFileSync(join(downloads, "báo cáo (1).csv")), Buffer.from("\uFEFFa,b\n", "utf8"));
  });

  it("keeps hostile suggested names inside the download folder", () => {
    assert.equal(told.length, saves.length);
    for (const saved of told.slice(2)) {
      assert.equal(saved.ok, true, saved.name);
      assert.equal(dirname(saved.path ?? ""), downloads, saved.name);
      assert.doesNotMatch(saved.name, /[/\\\p{Cc}]/u, saved.name);
      assert.ok(!saved.name.startsWith("."), saved.name);
    }
    assert.deepEqual(readdirSync(home).sort(), ["Tải xuống", "config", "data", "page-script.js"]);
    assert.equal(readdirSync(downloads).length, saves.length, "every file is in the folder");
  });
});
