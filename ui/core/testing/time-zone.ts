import { inject } from "vitest";

declare module "vitest" {
  export interface ProvidedContext {
    /** The zone the test project runs in (vitest.config.ts). */
    readonly timeZone: string;
  }
}

/** The zone this test run is meant to be in. */
export function testTimeZone(): string {
  return inject("timeZone");
}

/** Whether the process's local time is the time of `zone`, in winter and in summer. */
export function localTimeIsZone(zone: string): boolean {
  return [Date.UTC(2026, 0, 15, 12), Date.UTC(2026, 6, 15, 12)].every((instant) => {
    const date = new Date(instant);
    return date.toLocaleString("en-US") === date.toLocaleString("en-US", { timeZone: zone });
  });
}
