import { z } from 'zod';
import { openEnum } from './enums';

/*
 * Questions of the bank, their options and attachments, question groups and the
 * student's stored answer. Answers are read tolerantly (unknown members and
 * enumeration values kept); the write bodies the client sends are strict.
 */

/** The six question types, always listed in this order. */
export const QUESTION_TYPES = ['single_choice', 'multi_choice', 'true_false', 'ordering', 'fill_in', 'essay'] as const;
export const questionTypeSchema = z.enum(QUESTION_TYPES);
export type QuestionType = z.infer<typeof questionTypeSchema>;
/** A question type as an answer names it; a type this client does not know is kept. */
export const questionTypeValueSchema = openEnum(QUESTION_TYPES);
export type QuestionTypeValue = z.infer<typeof questionTypeValueSchema>;

export function isQuestionType(value: unknown): value is QuestionType {
  return (QUESTION_TYPES as readonly unknown[]).includes(value);
}

export const QUESTION_STATUSES = ['draft', 'published'] as const;
export const questionStatusSchema = z.enum(QUESTION_STATUSES);
export type QuestionStatus = z.infer<typeof questionStatusSchema>;
export const questionStatusValueSchema = openEnum(QUESTION_STATUSES);

export const ATTACHMENT_MEDIA_TYPES = ['image', 'video', 'document'] as const;
export const attachmentMediaTypeSchema = z.enum(ATTACHMENT_MEDIA_TYPES);
export type AttachmentMediaType = z.infer<typeof attachmentMediaTypeSchema>;

export const ATTEMPT_STATUSES = ['in_progress', 'submitted', 'graded'] as const;
export const attemptStatusValueSchema = openEnum(ATTEMPT_STATUSES);
export type AttemptStatus = (typeof ATTEMPT_STATUSES)[number];

export const EXAM_SCHEDULE_TYPES = ['centralized', 'in_course'] as const;
export const examScheduleTypeSchema = z.enum(EXAM_SCHEDULE_TYPES);
export type ExamScheduleType = z.infer<typeof examScheduleTypeSchema>;
export const examScheduleTypeValueSchema = openEnum(EXAM_SCHEDULE_TYPES);

/** Ids of records arrive as strings or numbers and are sent back as received. */
const recordId = z.union([z.string(), z.number()]);

/** One option of a question as the server lists it. */
export const questionOptionSchema = z
  .object({
    id: recordId,
    optionKey: z.string(),
    content: z.string(),
    position: z.number(),
  })
  .passthrough();
export type QuestionOption = z.infer<typeof questionOptionSchema>;

export const mediaAttachmentSchema = z
  .object({
    id: recordId,
    mediaId: z.string(),
    mediaType: openEnum(ATTACHMENT_MEDIA_TYPES),
  })
  .passthrough();
export type MediaAttachment = z.infer<typeof mediaAttachmentSchema>;

/** GET /questions/{id}; GET /questions lists the same records. */
export const questionSchema = z
  .object({
    id: z.string(),
    type: questionTypeValueSchema,
    content: z.string(),
    explanation: z.string().nullable().optional(),
    difficulty: z.number(),
    isPublic: z.boolean().optional(),
    status: questionStatusValueSchema,
    answers: z.array(questionOptionSchema).optional(),
    answerData: z.object({ correctKeys: z.array(z.string()).optional() }).passthrough().nullable().optional(),
    media: z.array(mediaAttachmentSchema).nullable().optional(),
    tagIds: z.array(z.string()).optional(),
  })
  .passthrough();
export type Question = z.infer<typeof questionSchema>;
export const questionListSchema = z.array(questionSchema);

/** The write form of one answer: the key trimmed, the content as typed. */
export const answerRowBodySchema = z
  .object({
    key: z.string().trim().min(1).max(10),
    content: z.string(),
    correct: z.boolean(),
  })
  .strict();
export type AnswerRowBody = z.infer<typeof answerRowBodySchema>;

const questionWriteFields = {
  type: questionTypeSchema,
  content: z.string().trim().min(1),
  difficulty: z.number().int().min(1).max(5),
  isPublic: z.boolean(),
  answers: z.array(answerRowBodySchema),
};

/** POST /questions: created as a draft, no status; a blank explanation is left out. */
export const questionCreateBodySchema = z
  .object({ ...questionWriteFields, explanation: z.string().trim().min(1).optional() })
  .strict();
export type QuestionCreateBody = z.infer<typeof questionCreateBodySchema>;

/** PATCH /questions/{id}: a blank explanation is null; `status` only when publishing or returning to draft. */
export const questionUpdateBodySchema = z
  .object({
    ...questionWriteFields,
    explanation: z.string().trim().min(1).nullable(),
    status: questionStatusSchema.optional(),
  })
  .strict();
export type QuestionUpdateBody = z.infer<typeof questionUpdateBodySchema>;

/** POST /questions/{id}/media. */
export const attachMediaBodySchema = z.object({ mediaId: z.string().min(1), mediaType: attachmentMediaTypeSchema }).strict();
export type AttachMediaBody = z.infer<typeof attachMediaBodySchema>;

/** Marks a stored answer as flagged by the student; never an option. */
export const FLAGGED_MARKER = '_flagged';

/** A student's stored answer to one question (`answerJson`). */
export const answerResponseSchema = z
  .object({
    selectedKeys: z.array(z.string()).nullable().optional(),
    answerText: z.string().nullable().optional(),
  })
  .passthrough();
export type AnswerResponse = z.infer<typeof answerResponseSchema>;

export const questionGroupSchema = z
  .object({ id: z.string(), name: z.string(), description: z.string().nullable().optional() })
  .passthrough();
export type QuestionGroup = z.infer<typeof questionGroupSchema>;
export const questionGroupListSchema = z.array(questionGroupSchema);

export const questionGroupMemberSchema = z.object({ id: recordId, questionId: z.string() }).passthrough();
export type QuestionGroupMember = z.infer<typeof questionGroupMemberSchema>;
export const questionGroupMemberListSchema = z.array(questionGroupMemberSchema);
