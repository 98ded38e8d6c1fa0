import { z } from 'zod';
import { openEnum } from './enums';
import { QUESTION_STATUSES } from './questions';

/* Tests, their fixed questions and their parts, as the server returns them. */

/** Test types, always listed in this order. */
export const TEST_TYPES = ['entrance', 'quiz', 'midterm', 'final'] as const;
export const testTypeSchema = z.enum(TEST_TYPES);
export type TestType = z.infer<typeof testTypeSchema>;

export const TEST_STATUSES = QUESTION_STATUSES;
export const testStatusSchema = z.enum(TEST_STATUSES);
export type TestStatus = z.infer<typeof testStatusSchema>;

/** GET /tests, GET /tests/{id}. */
export const testSchema = z
  .object({
    id: z.string(),
    name: z.string(),
    type: openEnum(TEST_TYPES),
    description: z.string().nullable().optional(),
    status: openEnum(TEST_STATUSES),
    updatedAt: z.string().nullable().optional(),
  })
  .passthrough();
export type Test = z.infer<typeof testSchema>;
export const testListSchema = z.array(testSchema);

/** A question of a test: a fixed question or one inside a part. */
export const testQuestionSchema = z.object({ questionId: z.string(), position: z.number() }).passthrough();
export type TestQuestion = z.infer<typeof testQuestionSchema>;
export const testQuestionListSchema = z.array(testQuestionSchema);

/** GET /tests/{id}/parts lists these in part order. */
export const testPartSchema = z
  .object({
    id: z.number(),
    name: z.string().nullable().optional(),
    questions: z.array(testQuestionSchema),
  })
  .passthrough();
export type TestPart = z.infer<typeof testPartSchema>;
export const testPartListSchema = z.array(testPartSchema);
