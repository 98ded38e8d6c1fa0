// Runs the course-list search measurement (ui/learning/testing/catalog-search.measure.tsx) in
// jsdom, apart from the unit tests, in the users' time zone.
import { defineConfig } from "vitest/config";

export default defineConfig({
  oxc: { jsx: { runtime: "automatic", importSource: "react" } },
  test: {
    environment: "jsdom",
    include: ["ui/learning/testing/catalog-search.measure.tsx"],
    setupFiles: ["ui/test-setup.ts"],
    env: { TZ: "Asia/Ho_Chi_Minh" },
    testTimeout: 120_000,
  },
});
