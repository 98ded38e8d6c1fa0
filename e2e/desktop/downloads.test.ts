// Files the page saves (exports, templates) land in the user's download folder byte for byte,
// under a safe and free name, and the page is told where each one went. WebDriver refuses
// downloads, so the window runs on its own with a page script (development builds) that saves
// the files and reports what the page was told to a loopback server of the test.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { waitFor } from "./desktop-flows.ts";
import { listenForPageReports, startWithPageScript } from "./page-script.ts";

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
    const reports = await listenForPageReports();
    const config = join(home, "config");
    mkdirSync(config, { recursive: true });
    writeFileSync(join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
    const app = startWithPageScript(
      binary,
      pageScript(`${reports.origin}/report`),
      { XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(home, "data") },
      ["ignore", "ignore", "inherit"],
    );
    stop = () => {
      app.kill();
      reports.close();
    };
    const report = await waitFor(() => reports.received.find((r) => r.path === "/report"), "the page's report");
    told = JSON.parse(report.body) as Saved[];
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
    assert.deepEqual(readdirSync(home).sort(), ["Tải xuống", "config", "data"]);
    assert.equal(readdirSync(downloads).length, saves.length, "every file is in the folder");
  });
});
