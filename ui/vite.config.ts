import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vite";

const uiRoot = fileURLToPath(new URL(".", import.meta.url));
const repoRoot = fileURLToPath(new URL("..", import.meta.url));
const routerDist = join(dirname(createRequire(import.meta.url).resolve("react-router/package.json")), "dist");
const routerBuild = (file: string) => join(routerDist, file);

export default defineConfig(({ command }) => ({
  root: uiRoot,
  // Absolute base: the host serves the entry page for unknown paths, so assets
  // must not resolve relative to the current route.
  base: "/",
  envDir: repoRoot,
  publicDir: "public",
  plugins: [tailwindcss()],
  resolve: {
    // React Router's package resolves to its development build (with its warnings) under every
    // condition a bundler sets; a build takes its production build.
    alias:
      command === "build"
        ? [
            { find: /^react-router$/, replacement: routerBuild("production/index.mjs") },
            { find: /^react-router\/dom$/, replacement: routerBuild("production/dom-export.mjs") },
          ]
        : [],
  },
  oxc: {
    jsx: { runtime: "automatic", importSource: "react" },
  },
  // Workers are built as ES modules and started as module workers (the PDF renderer's).
  worker: { format: "es" },
  server: {
    host: "127.0.0.1",
    port: 5173,
    strictPort: true,
  },
  build: {
    outDir: fileURLToPath(new URL("../dist", import.meta.url)),
    emptyOutDir: true,
    assetsDir: "assets",
    // Both web views the UI runs in (WebKitGTK and Chromium) support module preloads.
    modulePreload: { polyfill: false },
    // Fonts always ship as files so the host's resource table lists each subset.
    assetsInlineLimit: (filePath) => (filePath.endsWith(".woff2") ? false : undefined),
    rolldownOptions: {
      // The UI's own modules do nothing when imported but define things (only the entry renders),
      // so an import through a folder's index file brings along only what is used. Without this, a
      // page would also load every module that its index re-exports, and the code they import.
      treeshake: { moduleSideEffects: [{ test: /[\\/]ui[\\/](?!main\.tsx$)[^?]*\.tsx?$/, sideEffects: false }] },
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
}));
