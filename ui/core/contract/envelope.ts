import { z } from 'zod';

/** Body of every failed answer. */
export const errorBodySchema = z.object({
  error: z.string(),
  message: z.string(),
  details: z.array(z.unknown()).optional(),
  code: z.string().optional(),
});
export type ErrorBody = z.infer<typeof errorBodySchema>;

/** Body of every successful answer: the result sits in `data`. */
export function envelopeSchema<T extends z.ZodTypeAny>(data: T) {
  return z.object({ data });
}
export type Envelope<T> = { data: T };

/** One entry of `details` on a 422 answer. */
export const validationIssueSchema = z.object({
  path: z.string(),
  message: z.string(),
});
export type ValidationIssue = z.infer<typeof validationIssueSchema>;

/** The exact 403 message that makes the client enter its single workspace and retry. */
export const MISSING_ORG_CONTEXT_MESSAGE = 'Missing organization context';

/** Substrings of the 401 sign-in messages that the client tells apart. */
export const NOT_APPROVED_FRAGMENT = 'not yet approved';
export const SUSPENDED_FRAGMENT = 'suspended';
