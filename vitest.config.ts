import { defineConfig } from "vitest/config";

// Every suite runs in the users' zone, whatever the machine's; the date and number
// helpers run once more in a zone on the other side of the world, with other
// daylight-saving rules, to show that nothing in them depends on the zone.
const HOME_ZONE = "Asia/Ho_Chi_Minh";
const SECOND_ZONE = "America/New_York";
const ZONE_INDEPENDENT_TESTS = ["ui/core/format/**/*.test.ts", "ui/core/clock/**/*.test.ts"];

const jsx = { runtime: "automatic", importSource: "react" } as const;

export default defineConfig({
  test: {
    env: { TZ: HOME_ZONE },
    provide: { timeZone: HOME_ZONE },
    projects: [
      {
        extends: true,
        oxc: { jsx },
        test: {
          name: "ui",
          environment: "jsdom",
          include: ["ui/**/*.test.{ts,tsx}"],
          setupFiles: ["ui/test-setup.ts"],
        },
      },
      {
        extends: true,
        test: {
          name: `ui (${SECOND_ZONE})`,
          environment: "jsdom",
          include: ZONE_INDEPENDENT_TESTS,
          setupFiles: ["ui/test-setup.ts"],
          env: { TZ: SECOND_ZONE },
          provide: { timeZone: SECOND_ZONE },
        },
      },
      {
        extends: true,
        test: {
          name: "devserver",
          environment: "node",
          include: ["devserver/**/*.test.ts"],
          testTimeout: 20_000,
        },
      },
      {
        extends: true,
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
