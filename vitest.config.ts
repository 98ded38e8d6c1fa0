import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    projects: [
      {
        oxc: { jsx: { runtime: "automatic", importSource: "react" } },
        test: {
          name: "ui",
          environment: "jsdom",
          include: ["ui/**/*.test.{ts,tsx}"],
          setupFiles: ["ui/test-setup.ts"],
        },
      },
      {
        test: {
          name: "devserver",
          environment: "node",
          include: ["devserver/**/*.test.ts"],
          testTimeout: 20_000,
        },
      },
      {
        test: {
          name: "integration",
          environment: "node",
          include: ["e2e/integration/**/*.test.ts"],
          testTimeout: 20_000,
        },
      },
    ],
  },
});
