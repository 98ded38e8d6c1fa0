import type { z } from 'zod';
import { unprocessable } from './errors';

/** Parses outside input with a schema; a mismatch becomes a 422 naming each bad member. */
export function parseInput<T extends z.ZodTypeAny>(schema: T, input: unknown): z.infer<T> {
  const result = schema.safeParse(input ?? {});
  if (result.success) return result.data as z.infer<T>;
  const details = result.error.issues.map((issue) => ({
    path: issue.path.join('.'),
    message: issue.message,
  }));
  const first = details[0];
  const message = first ? (first.path ? `${first.path}: ${first.message}` : first.message) : 'Invalid input';
  throw unprocessable(message, details);
}
