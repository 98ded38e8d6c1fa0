// Start-up time and memory of the desktop window against a bare WebKitGTK window loading a
// one-line page, measured in the same run on the same display. Prints ratios.
import { spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";

const [host, bare] = process.argv.slice(2);
if (!host || !bare) throw new Error("usage: desktop-startup.ts HOST_BINARY BARE_WINDOW_BINARY");
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const SETTLE_MS = 1500;

interface Sample {
  loadMs: number;
  pssKiB: number;
}

function childrenOf(pid: number): number[] {
  const kids: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) kids.push(Number(entry));
    } catch {
      // the process has gone
    }
  }
  return kids;
}

function treePssKiB(root: number): number {
  let total = 0;
  const queue = [root];
  for (let pid = queue.pop(); pid !== undefined; pid = queue.pop()) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      total += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // the process has gone
    }
    queue.push(...childrenOf(pid));
  }
  return total;
}

async function sample(binary: string, args: string[]): Promise<Sample> {
  const started = performance.now();
  const child = spawn(binary, args, { stdio: ["ignore", "pipe", "ignore"] });
  const loadMs = await new Promise<number>((resolve, reject) => {
    const timer = setTimeout(() => {
      reject(new Error(`${binary} did not load its page`));
    }, 60_000);
    child.stdout.on("data", (chunk: Buffer) => {
      if (chunk.toString().includes("entry page loaded")) {
        clearTimeout(timer);
        resolve(performance.now() - started);
      }
    });
    child.once("exit", () => {
      reject(new Error(`${binary} exited early`));
    });
  });
  await new Promise((r) => {
    setTimeout(r, SETTLE_MS);
  });
  if (child.pid === undefined) throw new Error(`${binary} did not start`);
  const pssKiB = treePssKiB(child.pid);
  child.removeAllListeners("exit");
  child.kill("SIGTERM");
  await new Promise((r) => child.once("exit", r));
  return { loadMs, pssKiB };
}

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] ?? Number.NaN;

const results = { host: [] as Sample[], bare: [] as Sample[] };
await sample(bare, []); // warm the file cache for both
for (let i = 0; i < RUNS; i++) {
  results.bare.push(await sample(bare, []));
  results.host.push(await sample(host, ["--report-load"]));
}
const hostLoad = median(results.host.map((s) => s.loadMs));
const bareLoad = median(results.bare.map((s) => s.loadMs));
const hostPss = median(results.host.map((s) => s.pssKiB));
const barePss = median(results.bare.map((s) => s.pssKiB));
console.log(`desktop start-up, median of ${RUNS} runs (baseline: bare WebKitGTK window, one-line page)`);
console.log(
  `  exec -> entry page loaded: host ${hostLoad.toFixed(0)} ms, baseline ${bareLoad.toFixed(0)} ms, ratio ${(hostLoad / bareLoad).toFixed(2)}`,
);
console.log(
  `  memory (PSS, host + WebKit processes): host ${(hostPss / 1024).toFixed(1)} MiB, baseline ${(barePss / 1024).toFixed(1)} MiB, ratio ${(hostPss / barePss).toFixed(2)}`,
);
