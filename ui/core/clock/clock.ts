/** Gives the current time in milliseconds since the Unix epoch. */
export type Clock = () => number;

const systemClock: Clock = () => Date.now();
let current: Clock = systemClock;

/**
 * The time every time-dependent text reads ("3 giờ trước", countdowns, "today").
 * Reading it through here, not `Date.now()`, lets tests pin the moment.
 */
export function now(): number {
  return current();
}

/** Replaces the clock (tests); gives the function that puts the system clock back. */
export function setClock(clock: Clock): () => void {
  current = clock;
  return resetClock;
}

/** A clock stopped at one moment, given as a `Date`, a time value or a parseable text. */
export function fixedClock(at: Date | number | string): Clock {
  const time = new Date(at).getTime();
  if (Number.isNaN(time)) throw new Error(`Not a time: ${String(at)}`);
  return () => time;
}

export function resetClock(): void {
  current = systemClock;
}
