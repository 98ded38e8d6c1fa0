// @vitest-environment node
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));
const checkedRules = new Set(["no-restricted-imports", "no-restricted-syntax", "no-restricted-globals"]);

let eslint: ESLint;

beforeAll(() => {
  eslint = new ESLint({
    cwd: repoRoot,
    // The snippets exist only in memory, so no TypeScript project can hold them;
    // only the boundary rules run, and they need no type information.
    overrideConfig: { languageOptions: { parserOptions: { projectService: false, project: null } } },
    ruleFilter: ({ ruleId }) => checkedRules.has(ruleId),
  });
});

async function violations(filePath: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: `${repoRoot}/${filePath}` });
  if (!result) throw new Error("ESLint returned no result");
  const fatal = result.messages.find((message) => message.fatal);
  if (fatal) throw new Error(fatal.message);
  return result.messages.map((message) => message.ruleId ?? "unknown");
}

describe("import boundaries", () => {
  it.each([
    ["ui/auth/sign-in/form.ts", 'import { player } from "../../learning/player";'],
    ["ui/admin/users.ts", 'import { grade } from "../assessment/grading";'],
    ["ui/authoring/media/library/list.tsx", 'export * from "../../../admin/users";'],
    ["ui/learning/player.tsx", 'import { App } from "../main";'],
    ["ui/assessment/exam.ts", 'import { seed } from "../../devserver/src/seed";'],
    ["ui/core/shell/routes.tsx", 'import { routes } from "../../learning/routes";'],
    ["ui/core/api.ts", 'import { session } from "../auth/session";'],
    ["ui/assets/fonts.ts", 'import "../admin/theme";'],
    ["devserver/src/routes/courses.ts", 'import { request } from "../../../ui/core/api/request";'],
    ["devserver/main.ts", 'import { player } from "../ui/learning/player";'],
  ])("refuses in %s: %s", async (filePath, code) => {
    expect(await violations(filePath, code)).toEqual(["no-restricted-imports"]);
  });

  it("refuses a dynamic import of another feature", async () => {
    expect(
      await violations("ui/learning/lecture/page.tsx", 'export const load = () => import("../../assessment/exam");'),
    ).toEqual(["no-restricted-syntax"]);
  });

  it.each([
    ["ui/auth/sign-in/form.ts", 'import { apiRequest } from "../../core/api/request";'],
    ["ui/learning/player.tsx", 'import logo from "../assets/logo.svg";'],
    ["ui/learning/player/video.tsx", 'import { outline } from "../outline/tree";'],
    ["ui/admin/users.ts", 'import { useQuery } from "@tanstack/react-query";'],
    // A subfolder of ui/core that shares a feature's name is still core.
    ["ui/core/session/store.ts", 'import { tokens } from "../auth/tokens";'],
    ["ui/core/api.ts", 'import { fonts } from "../assets/fonts";'],
    ["ui/main.tsx", 'import { routes } from "./learning/routes";'],
    ["devserver/src/routes/courses.ts", 'import type { Course } from "../../../ui/core/contract/courses";'],
  ])("allows in %s: %s", async (filePath, code) => {
    expect(await violations(filePath, code)).toEqual([]);
  });
});

describe("shared-service rules", () => {
  it.each([
    ["ui/learning/catalog.ts", "export const data = fetch('/api/v1/courses');", ["no-restricted-globals"]],
    ["ui/core/api/request.ts", "export const data = fetch('/api/v1/courses');", []],
    ["ui/admin/reports.ts", "export const base: unknown = import.meta.env.VITE_API_BASE_URL;", ["no-restricted-syntax"]],
    ["ui/core/config.ts", "export const base: unknown = import.meta.env.VITE_API_BASE_URL;", []],
  ])("in %s: %s", async (filePath, code, expected) => {
    expect(await violations(filePath, code)).toEqual(expected);
  });
});
