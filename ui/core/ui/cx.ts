import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/**
 * Joins class names that never conflict, without tailwind-merge (`cn` in ./cn), which then
 * stays out of the first screen's code: for the pieces the first screen shows (buttons,
 * fields, links, spinners, skeletons), whose own classes a caller only adds to. A piece that
 * lets a caller replace one of its classes uses `cn`. In development and tests a conflict (two
 * classes of the same kind, where a join would leave the winner to the style sheet's order)
 * throws, so it is found before it ships; the production build leaves the check out.
 */
export function cx(...inputs: ClassValue[]): string {
  const joined = clsx(inputs);
  // Not a deployment value: the flag must stay a constant of the build for the check, and
  // tailwind-merge with it, to be left out of production code.
  // eslint-disable-next-line no-restricted-syntax
  if (import.meta.env.DEV) {
    const merged = twMerge(joined);
    if (merged !== joined) throw new Error(`Conflicting classes in "${joined}": use cn, which keeps "${merged}"`);
  }
  return joined;
}
