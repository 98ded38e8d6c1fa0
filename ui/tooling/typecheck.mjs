// Type-checks every TypeScript project of the repository, one after another.
// A project without any input files yet (error TS18003) is reported and skipped;
// every other compiler error fails the run.
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));
const projects = ["ui/tsconfig.json", "ui/tsconfig.node.json", "devserver/tsconfig.json", "e2e/tsconfig.json"];
const tsc = fileURLToPath(new URL("../../node_modules/typescript/bin/tsc", import.meta.url));

let failed = false;
for (const project of projects) {
  const run = spawnSync(process.execPath, [tsc, "-p", project, "--noEmit", "--pretty", "false"], {
    cwd: repoRoot,
    encoding: "utf8",
  });
  const output = `${run.stdout}${run.stderr}`.trim();
  const errors = output.split("\n").filter((line) => /error TS\d+/.test(line));
  if (run.status === 0) {
    console.log(`typecheck ${project}: ok`);
  } else if (errors.length > 0 && errors.every((line) => line.includes("error TS18003"))) {
    console.log(`typecheck ${project}: skipped, the project has no TypeScript files yet`);
  } else {
    failed = true;
    console.error(`typecheck ${project}: failed\n${output}`);
  }
}
process.exit(failed ? 1 : 0);
