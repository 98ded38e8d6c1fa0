import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vite";

const uiRoot = fileURLToPath(new URL(".", import.meta.url));
const repoRoot = fileURLToPath(new URL("..", import.meta.url));

export default defineConfig({
  root: uiRoot,
  // Absolute base: the host serves the entry page for unknown paths, so assets
  // must not resolve relative to the current route.
  base: "/",
  envDir: repoRoot,
  publicDir: "public",
  plugins: [tailwindcss()],
  oxc: {
    jsx: { runtime: "automatic", importSource: "react" },
  },
  server: {
    host: "127.0.0.1",
    port: 5173,
    strictPort: true,
  },
  build: {
    outDir: fileURLToPath(new URL("../dist", import.meta.url)),
    emptyOutDir: true,
    assetsDir: "assets",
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
});
