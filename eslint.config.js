import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const FEATURES = ["auth", "learning", "assessment", "authoring", "admin"];
// Relative import paths are matched as written, so every folder depth gets its
// own patterns: from ui/auth/a/b.ts, "../../" is ui/ itself.
const MAX_DEPTH = 12;

const importMetaEnv = {
  selector: "MemberExpression[object.type='MetaProperty'][property.name='env']",
  message: "Read build settings through appConfig from ui/core/config.ts.",
};

const escapeRegex = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
/** Matches `levels` leading `..` segments. */
const climb = (levels) => `(?:\\.\\.(?:/|$)){${levels}}`;
/** Files exactly `depth` folders below the parent of `folder` (ui/auth/x/y.ts is depth 2). */
const filesAtDepth = (folder, depth) => [`${folder}/${"*/".repeat(depth - 1)}*.{ts,tsx}`];

/**
 * The same boundary for static imports/re-exports (no-restricted-imports) and
 * for dynamic `import("...")` (no-restricted-syntax). esquery regexes cannot
 * contain "/", so it is written as \x2F there.
 */
function boundaryRules(patterns, extraSyntax) {
  const dynamicImports = patterns.map(({ regex, message }) => ({
    selector: `ImportExpression[source.value=/${regex.replaceAll("/", "\\x2F")}/]`,
    message,
  }));
  return {
    "no-restricted-imports": ["error", { patterns }],
    "no-restricted-syntax": ["error", ...extraSyntax, ...dynamicImports],
  };
}

/**
 * Files in ui/{folder} may import, by relative path, only from their own
 * folder and the `allowed` siblings; climbing out of ui/ is refused too.
 */
function confineUiFolder(folder, allowed, message) {
  const allowedNames = allowed.map(escapeRegex).join("|");
  return Array.from({ length: MAX_DEPTH }, (_, index) => {
    const depth = index + 1;
    return {
      name: `veltrane/import-boundaries/ui/${folder}/depth-${depth}`,
      files: filesAtDepth(`ui/${folder}`, depth),
      rules: boundaryRules(
        // Also catches imports that climb above ui/: the next segment is then "..".
        [{ regex: `^${climb(depth)}(?!(?:${allowedNames})(?:/|$))`, message }],
        [importMetaEnv],
      ),
    };
  });
}

const uiBoundaries = [
  ...FEATURES.flatMap((feature) =>
    confineUiFolder(
      feature,
      [feature, "core", "assets"],
      `Code in ui/${feature} may import only its own folder, ui/core and ui/assets; shared code belongs in ui/core.`,
    ),
  ),
  ...["core", "assets"].flatMap((folder) =>
    confineUiFolder(
      folder,
      ["core", "assets"],
      `Code in ui/${folder} must not import feature folders or the app entry.`,
    ),
  ),
];

// devserver/ may reach into ui/ only for the shared server contract.
const devserverBoundaries = Array.from({ length: MAX_DEPTH }, (_, index) => {
  const depth = index + 1;
  return {
    name: `veltrane/import-boundaries/devserver/depth-${depth}`,
    files: filesAtDepth("devserver", depth),
    rules: boundaryRules(
      [
        {
          regex: `^${climb(depth)}ui(?:$|/(?!core/contract(?:/|$)))`,
          message: "devserver may import from ui/ only ui/core/contract.",
        },
      ],
      [],
    ),
  };
});

const noDirectFetch = "Call the server through the request function in ui/core.";

export default defineConfig(
  {
    name: "veltrane/ignores",
    ignores: ["dist/", "build*/", "**/node_modules/", "coverage/", "host/", "artifacts/", ".data/"],
  },
  js.configs.recommended,
  tseslint.configs.strictTypeChecked,
  {
    name: "veltrane/typescript",
    languageOptions: {
      parserOptions: {
        projectService: true,
        tsconfigRootDir: import.meta.dirname,
      },
    },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      "@typescript-eslint/consistent-type-imports": ["error", { fixStyle: "inline-type-imports" }],
      "@typescript-eslint/restrict-template-expressions": ["error", { allowNumber: true }],
      "@typescript-eslint/no-misused-promises": ["error", { checksVoidReturn: { attributes: false } }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      eqeqeq: ["error", "smart"],
    },
  },
  {
    name: "veltrane/javascript",
    files: ["**/*.{js,mjs,cjs}"],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: globals.node },
  },
  {
    name: "veltrane/node",
    files: ["devserver/**/*.ts", "e2e/**/*.ts", "ui/vite.config.ts", "ui/tooling/**/*.ts", "*.ts"],
    languageOptions: { globals: globals.node },
  },
  {
    // node:test's describe() and it() return promises that the runner itself awaits.
    name: "veltrane/node-test",
    files: ["e2e/**/*.test.ts"],
    rules: { "@typescript-eslint/no-floating-promises": "off" },
  },
  {
    name: "veltrane/ui",
    files: ["ui/**/*.{ts,tsx}"],
    ignores: ["ui/vite.config.ts", "ui/tooling/**"],
    extends: [reactHooks.configs.flat["recommended-latest"]],
    languageOptions: { globals: globals.browser },
    rules: { "no-restricted-syntax": ["error", importMetaEnv] },
  },
  {
    name: "veltrane/features-no-fetch",
    files: FEATURES.map((feature) => `ui/${feature}/**/*.{ts,tsx}`),
    rules: {
      "no-restricted-globals": ["error", { name: "fetch", message: noDirectFetch }],
      "no-restricted-properties": [
        "error",
        { object: "window", property: "fetch", message: noDirectFetch },
        { object: "globalThis", property: "fetch", message: noDirectFetch },
      ],
    },
  },
  ...uiBoundaries,
  ...devserverBoundaries,
  {
    // The one module that reads build settings.
    name: "veltrane/ui-config",
    files: ["ui/core/config.ts"],
    rules: { "no-restricted-syntax": "off" },
  },
);
