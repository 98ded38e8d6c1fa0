import { z } from 'zod';
import { openEnum } from './enums';

/*
 * Catalogue, enrolments and the learner's player. Answers are read tolerantly
 * (unknown members and enumeration values kept); the stand-in server writes
 * every member. Bodies the client sends are strict.
 */

const text = z.string();
const optionalText = z.string().nullable().optional();
const count = z.number();

/** Item ids arrive as numbers or strings; they are compared as strings and sent back as received. */
export const itemIdSchema = z.union([z.string(), z.number()]);
export type ItemId = z.infer<typeof itemIdSchema>;

// ---------------------------------------------------------------- catalogue

export const CATALOG_ITEM_TYPES = ['video', 'document', 'test'] as const;
export const LEARNER_ITEM_TYPES = ['video', 'document', 'quiz'] as const;

export const catalogInstructorSchema = z
  .object({
    fullName: text,
    avatarUrl: optionalText,
    workplace: optionalText,
  })
  .passthrough();

/** An element of GET /catalog/courses. */
export const catalogCourseSummarySchema = z
  .object({
    id: text,
    title: text,
    description: z.string().nullable().optional(),
    thumbnailUrl: z.string().nullable().optional(),
    chapterCount: count,
    lectureCount: count,
    priceVnd: count,
    instructor: catalogInstructorSchema.nullable().optional(),
    tagIds: z.array(text),
    publishedAt: z.string().nullable().optional(),
  })
  .passthrough();
export type CatalogCourseSummary = z.infer<typeof catalogCourseSummarySchema>;
export const catalogCourseListSchema = z.array(catalogCourseSummarySchema);

export const catalogItemSchema = z
  .object({
    itemType: openEnum(CATALOG_ITEM_TYPES),
    title: z.string().nullable().optional(),
    media: z
      .object({ durationSec: z.number().nullable().optional(), pages: z.number().nullable().optional() })
      .passthrough()
      .nullable()
      .optional(),
    exam: z
      .object({ questionCount: z.number().nullable().optional(), durationMin: z.number().nullable().optional() })
      .passthrough()
      .nullable()
      .optional(),
  })
  .passthrough();
export type CatalogItem = z.infer<typeof catalogItemSchema>;

export const catalogLectureSchema = z
  .object({
    id: text,
    title: text,
    priceVnd: z.number().nullable().optional(),
    items: z.array(catalogItemSchema),
  })
  .passthrough();
export type CatalogLecture = z.infer<typeof catalogLectureSchema>;

export const catalogChapterSchema = z
  .object({
    id: text,
    title: text,
    priceVnd: z.number().nullable().optional(),
    lectures: z.array(catalogLectureSchema),
  })
  .passthrough();
export type CatalogChapter = z.infer<typeof catalogChapterSchema>;

/** GET /catalog/courses/{courseId}. */
export const catalogCourseDetailSchema = catalogCourseSummarySchema.extend({
  curriculum: z.array(catalogChapterSchema),
});
export type CatalogCourseDetail = z.infer<typeof catalogCourseDetailSchema>;

/** GET /catalog/courses/{courseId}/lectures/{lectureId}. */
export const catalogLecturePreviewSchema = z
  .object({
    title: text,
    priceVnd: z.number().nullable().optional(),
    items: z.array(catalogItemSchema),
  })
  .passthrough();
export type CatalogLecturePreview = z.infer<typeof catalogLecturePreviewSchema>;

/** An element of GET /catalog/tags. */
export const catalogTagSchema = z
  .object({ id: text, name: text, color: z.string().nullable().optional() })
  .passthrough();
export type CatalogTag = z.infer<typeof catalogTagSchema>;
export const catalogTagListSchema = z.array(catalogTagSchema);

export const ENROLLABLE_RESOURCE_TYPES = ['course', 'chapter', 'lecture'] as const;
export const enrollableResourceTypeSchema = z.enum(ENROLLABLE_RESOURCE_TYPES);
export type EnrollableResourceType = z.infer<typeof enrollableResourceTypeSchema>;

/** POST /catalog/courses/{courseId}/enroll. For a course `resourceId` is the course id. */
export const enrollBodySchema = z.object({
  resourceId: z.string().min(1),
  resourceType: enrollableResourceTypeSchema,
});
export type EnrollBody = z.infer<typeof enrollBodySchema>;

// ---------------------------------------------------------------- enrolments and progress

export const ENROLLMENT_STATUSES = ['active', 'expired', 'revoked'] as const;
export const ENROLLMENT_TYPES = ['class', 'grant', 'purchase'] as const;

/** An element of GET /me/enrollments. A missing `courseStatus` means published; null means the course was removed. */
export const learnerEnrollmentSchema = z
  .object({
    id: text,
    resourceType: openEnum(ENROLLABLE_RESOURCE_TYPES),
    courseId: z.string().nullable().optional(),
    chapterId: z.string().nullable().optional(),
    lectureId: z.string().nullable().optional(),
    resourceTitle: z.string().nullable().optional(),
    type: openEnum(ENROLLMENT_TYPES).nullable().optional(),
    status: openEnum(ENROLLMENT_STATUSES),
    termStart: z.string().nullable().optional(),
    termEnd: z.string().nullable().optional(),
    courseThumbnailUrl: z.string().nullable().optional(),
    courseStatus: z.string().nullable().optional(),
  })
  .passthrough();
export type LearnerEnrollment = z.infer<typeof learnerEnrollmentSchema>;
export const learnerEnrollmentListSchema = z.array(learnerEnrollmentSchema);

/** An element of GET /me/progress. */
export const courseProgressSummarySchema = z
  .object({
    courseId: text,
    percent: count,
    completedLectures: count,
    totalLectures: count,
  })
  .passthrough();
export type CourseProgressSummary = z.infer<typeof courseProgressSummarySchema>;
export const courseProgressListSchema = z.array(courseProgressSummarySchema);

// ---------------------------------------------------------------- locks

export const REQUIREMENT_KINDS = ['watch', 'open', 'last_page', 'pass', 'attempts', 'teacher'] as const;

/** What an item asks before it counts as done; every kind carries `met`. */
export const requirementSchema = z
  .object({
    kind: openEnum(REQUIREMENT_KINDS),
    met: z.boolean(),
    target: z.number().nullable().optional(),
    current: z.number().nullable().optional(),
    minScore: z.number().nullable().optional(),
    score: z.number().nullable().optional(),
    used: z.number().nullable().optional(),
    allowed: z.number().nullable().optional(),
  })
  .passthrough();
export type Requirement = z.infer<typeof requirementSchema>;

export const LOCK_REASON_KINDS = ['previous_lecture', 'item'] as const;

export const lockReasonSchema = z
  .object({
    kind: openEnum(LOCK_REASON_KINDS),
    lectureId: z.string().nullable().optional(),
    itemId: itemIdSchema.nullable().optional(),
    lectureTitle: z.string().nullable().optional(),
    itemTitle: z.string().nullable().optional(),
    requirement: requirementSchema.nullable().optional(),
  })
  .passthrough();
export type LockReason = z.infer<typeof lockReasonSchema>;

export const ITEM_LOCK_STATES = ['done_by_teacher', 'exhausted'] as const;

export const itemLockSchema = z
  .object({
    open: z.boolean(),
    done: z.boolean(),
    reason: lockReasonSchema.nullable().optional(),
    requirements: z.array(requirementSchema).nullable().optional(),
    state: openEnum(ITEM_LOCK_STATES).nullable().optional(),
    attempts: z
      .object({ allowed: z.number().nullable().optional(), used: z.number().nullable().optional() })
      .passthrough()
      .nullable()
      .optional(),
  })
  .passthrough();
export type ItemLock = z.infer<typeof itemLockSchema>;

// ---------------------------------------------------------------- curriculum and lecture

const progressSchema = z
  .object({ percent: count, completedLectures: count, totalLectures: count })
  .passthrough();

export const curriculumItemSchema = z
  .object({
    id: itemIdSchema.nullable(),
    itemType: openEnum(LEARNER_ITEM_TYPES),
    title: z.string().nullable().optional(),
    durationSec: z.number().nullable().optional(),
    pages: z.number().nullable().optional(),
    questionCount: z.number().nullable().optional(),
    durationMin: z.number().nullable().optional(),
    lock: itemLockSchema.partial().passthrough().nullable().optional(),
  })
  .passthrough();
export type CurriculumItem = z.infer<typeof curriculumItemSchema>;

export const curriculumLectureSchema = z
  .object({
    id: text,
    title: text,
    locked: z.boolean(),
    lockReason: lockReasonSchema.nullable().optional(),
    completed: z.boolean(),
    progressPercent: count,
    itemCount: count,
    items: z.array(curriculumItemSchema),
  })
  .passthrough();
export type CurriculumLecture = z.infer<typeof curriculumLectureSchema>;

export const curriculumChapterSchema = z
  .object({
    id: text,
    name: text,
    description: z.string().nullable().optional(),
    progress: progressSchema,
    lectures: z.array(curriculumLectureSchema),
  })
  .passthrough();
export type CurriculumChapter = z.infer<typeof curriculumChapterSchema>;

/** GET /me/courses/{courseId}. */
export const learnerCurriculumSchema = z
  .object({
    course: z
      .object({
        name: text,
        description: z.string().nullable().optional(),
        thumbnailUrl: z.string().nullable().optional(),
        termStart: z.string().nullable().optional(),
        termEnd: z.string().nullable().optional(),
        progress: progressSchema,
      })
      .passthrough(),
    chapters: z.array(curriculumChapterSchema),
  })
  .passthrough();
export type LearnerCurriculum = z.infer<typeof learnerCurriculumSchema>;

export const lectureItemSchema = z
  .object({
    id: itemIdSchema.nullable(),
    itemType: openEnum(LEARNER_ITEM_TYPES),
    title: z.string().nullable().optional(),
    mediaId: z.string().nullable().optional(),
    mediaTitle: z.string().nullable().optional(),
    mediaFileName: z.string().nullable().optional(),
    mediaThumbnailUrl: z.string().nullable().optional(),
    mediaDurationSec: z.number().nullable().optional(),
    mediaPages: z.number().nullable().optional(),
    quizTitle: z.string().nullable().optional(),
    positionSec: z.number().nullable().optional(),
    videoCompleted: z.boolean().nullable().optional(),
    lock: itemLockSchema.nullable().optional(),
  })
  .passthrough();
export type LectureItem = z.infer<typeof lectureItemSchema>;

/** GET /me/courses/{courseId}/lectures/{lectureId}. */
export const learnerLectureSchema = z
  .object({
    course: z.object({ name: text }).passthrough(),
    chapter: z.object({ id: text, name: text }).passthrough(),
    lecture: z
      .object({
        id: text,
        title: text,
        description: z.string().nullable().optional(),
        progressPercent: count,
        completed: z.boolean(),
      })
      .passthrough(),
    enrollment: z.object({ id: text }).passthrough().nullable().optional(),
    items: z.array(lectureItemSchema),
  })
  .passthrough();
export type LearnerLecture = z.infer<typeof learnerLectureSchema>;

/** The error code (or error name) of a lecture or item the learner may not open yet. */
export const CONTENT_LOCKED_CODE = 'CONTENT_LOCKED';
export const CONTENT_LOCKED_ERROR = 'ContentLockedError';

/** Messages of GET /me/courses/{courseId} that replace the course page with a notice. */
export const COURSE_ACCESS_MESSAGES = [
  'Course has not started yet',
  'Course is not published',
  'Course no longer exists',
  'Course access has expired',
  'Course access is no longer valid',
] as const;

// ---------------------------------------------------------------- lecture quizzes

export const QUIZ_ACCESS_STATUSES = ['awaiting_owner', 'completed', 'denied', 'window_open', 'expired'] as const;
export const QUIZ_ACCESS_REASONS = ['awaiting_owner', 'cooldown', 'window_open'] as const;
export const QUIZ_RESOLUTIONS = ['extra_attempt', 'denied', 'marked_passed', 'unlocked_next'] as const;

/** GET /me/lectures/{lectureId}/quiz-access and GET /me/quiz-access?scheduleId= (with `lectureId`). A null status: no request yet. */
export const quizAccessSchema = z
  .object({
    status: openEnum(QUIZ_ACCESS_STATUSES).nullable().optional(),
    reason: z.string().nullable().optional(),
    windowEnd: z.string().nullable().optional(),
    cooldownUntil: z.string().nullable().optional(),
    scheduleId: z.string().nullable().optional(),
    durationMin: z.number().nullable().optional(),
    quizTitle: z.string().nullable().optional(),
    studentNote: z.string().nullable().optional(),
    resolverNote: z.string().nullable().optional(),
    resolution: openEnum(QUIZ_RESOLUTIONS).nullable().optional(),
    canRequest: z.boolean(),
    attemptNo: count,
    autoApproveLimit: count,
    lectureId: z.string().nullable().optional(),
  })
  .passthrough();
export type QuizAccess = z.infer<typeof quizAccessSchema>;

/** POST /quiz-attempt-requests: the note is trimmed and left out when empty. */
export const quizRequestBodySchema = z.object({
  lectureId: z.string().min(1),
  note: z.string().trim().min(1).max(1000).optional(),
});
export type QuizRequestBody = z.infer<typeof quizRequestBodySchema>;

export const quizRequestAnswerSchema = z.object({ status: z.string() }).passthrough();

// ---------------------------------------------------------------- progress reports

/** POST /enrollments/{enrollmentId}/lecture-progress. */
export const lectureStartBodySchema = z.object({ lectureId: z.string().min(1) });
export type LectureStartBody = z.infer<typeof lectureStartBodySchema>;

/** PATCH /enrollments/{enrollmentId}/lecture-progress/{lectureId}. */
export const lectureProgressBodySchema = z.object({
  progressPercent: z.number().int().min(0).max(100),
  completed: z.literal(true).optional(),
});
export type LectureProgressBody = z.infer<typeof lectureProgressBodySchema>;

/** POST /enrollments/{enrollmentId}/video-progress. */
export const videoProgressBodySchema = z.object({
  mediaId: z.string().min(1),
  positionSec: z.number().int().min(0),
  watchedSec: z.number().int().min(0),
});
export type VideoProgressBody = z.infer<typeof videoProgressBodySchema>;

export const videoProgressAnswerSchema = z
  .object({ completedItemIds: z.array(itemIdSchema).nullable().optional() })
  .passthrough();
export type VideoProgressAnswer = z.infer<typeof videoProgressAnswerSchema>;

export const ITEM_EVENTS = ['opened', 'last_page'] as const;

/** POST /enrollments/{enrollmentId}/item-progress. */
export const itemEventBodySchema = z.object({
  lectureItemId: itemIdSchema,
  event: z.enum(ITEM_EVENTS),
});
export type ItemEventBody = z.infer<typeof itemEventBodySchema>;

export const CONTENT_EVENT_TYPES = ['video_view', 'video_completed', 'app_opened'] as const;

/** POST /analytics/content-events: absent members are left out. */
export const contentEventBodySchema = z.object({
  eventType: z.enum(CONTENT_EVENT_TYPES),
  mediaId: z.string().min(1).optional(),
  lectureId: z.string().min(1).optional(),
  sessionId: z.string().min(1).max(100),
});
export type ContentEventBody = z.infer<typeof contentEventBodySchema>;
