// The learner's way into a course: who may call, which grants hold, and the course evaluated by
// the lock engine for them.
import type { OrgContext } from '../../../ui/core/contract';
import { requireOrg, type AuthContext } from '../http/auth';
import { forbidden, HttpError, notFound } from '../http/errors';
import { cdnUrl as mediaCdnUrl } from '../media/urls';
import type { AppContext } from './context';
import {
  coverageOf,
  findCourse,
  grantState,
  loadFacts,
  loadSettings,
  loadStructure,
  localDate,
  studentEnrollments,
  type ChapterInfo,
  type CourseRow,
  type EnrollmentRow,
  type LectureInfo,
} from './learning-data';
import { evaluateCourse, type CourseSettings, type CourseState, type LearnerFacts } from './lock-engine';

export const learningMessages = {
  studentsOnly: 'Only students can do this',
  notEnrolled: 'You are not enrolled in this course',
  notStarted: 'Course has not started yet',
  notPublished: 'Course is not published',
  removed: 'Course no longer exists',
  expired: 'Course access has expired',
  invalid: 'Course access is no longer valid',
  courseNotFound: 'Course not found',
  lectureNotFound: 'Lecture not found',
  lectureLocked: 'This lecture is locked',
  itemLocked: 'This item is locked',
  enrollmentNotFound: 'Enrollment not found',
  notYourEnrollment: 'This enrollment belongs to another student',
  alreadyEnrolled: 'Student already has an active enrollment for this resource',
} as const;

/** A learner call: the caller must be a student of the organisation context. */
export function requireStudent(auth: AuthContext): OrgContext {
  const org = requireOrg(auth);
  if (org.role !== 'student') throw forbidden(learningMessages.studentsOnly);
  return org;
}

export function contentLocked(message: string = learningMessages.lectureLocked): HttpError {
  return new HttpError(403, 'ContentLockedError', message, undefined, 'CONTENT_LOCKED');
}

export function today(ctx: AppContext): string {
  return localDate(ctx.clock.now());
}

export interface LearnerCourse {
  course: CourseRow;
  settings: CourseSettings;
  chapters: ChapterInfo[];
  /** Every enrolment of the learner in the course, newest first. */
  enrollments: EnrollmentRow[];
  /** The enrolments that give access today. */
  grants: EnrollmentRow[];
  facts: LearnerFacts;
  state: CourseState;
}

/**
 * Opens a course for a learner, or fails with the message that tells them why not: a removed or
 * closed course first, then the state of their best grant.
 */
export function openLearnerCourse(ctx: AppContext, studentId: string, orgId: string, courseId: string): LearnerCourse {
  const course = findCourse(ctx.db, courseId);
  if (!course) throw notFound(learningMessages.courseNotFound);
  // A course of another organisation is one the learner holds no grant for here.
  if (course.org_id !== orgId) throw forbidden(learningMessages.notEnrolled);
  const enrollments = studentEnrollments(ctx.db, studentId, courseId, orgId);
  if (enrollments.length === 0) throw forbidden(learningMessages.notEnrolled);
  if (course.deleted_at) throw forbidden(learningMessages.removed);
  if (course.status !== 'published') throw forbidden(learningMessages.notPublished);
  const day = today(ctx);
  const states = enrollments.map((e) => grantState(e, day));
  const grants = enrollments.filter((_e, i) => states[i] === 'usable');
  if (grants.length === 0) {
    if (states.includes('upcoming')) throw forbidden(learningMessages.notStarted);
    if (states.includes('ended')) throw forbidden(learningMessages.expired);
    throw forbidden(learningMessages.invalid);
  }
  return evaluateLearnerCourse(ctx, course, studentId, enrollments, grants);
}

export function evaluateLearnerCourse(
  ctx: AppContext,
  course: CourseRow,
  studentId: string,
  enrollments: EnrollmentRow[],
  grants: EnrollmentRow[],
): LearnerCourse {
  const settings = loadSettings(ctx.db, course.id);
  const chapters = loadStructure(ctx.db, course.id);
  const facts = loadFacts(ctx.db, studentId, course.id, chapters, coverageOf(grants, chapters));
  return { course, settings, chapters, enrollments, grants, facts, state: evaluateCourse(settings, chapters, facts) };
}

/** Re-evaluates a course after the learner's progress changed. */
export function reevaluate(ctx: AppContext, studentId: string, learner: LearnerCourse): LearnerCourse {
  return evaluateLearnerCourse(ctx, learner.course, studentId, learner.enrollments, learner.grants);
}

/** The course and lecture a lecture id belongs to, within the caller's organisation. */
export function lectureCourse(ctx: AppContext, lectureId: string): string {
  const row = ctx.db
    .prepare('SELECT c.course_id FROM lectures l JOIN chapters c ON c.id = l.chapter_id WHERE l.id = ?')
    .get(lectureId) as { course_id: string } | undefined;
  if (!row) throw notFound(learningMessages.lectureNotFound);
  return row.course_id;
}

export function findLecture(learner: LearnerCourse, lectureId: string): { lecture: LectureInfo; chapterIndex: number } {
  for (const [chapterIndex, chapter] of learner.chapters.entries()) {
    const lecture = chapter.lectures.find((l) => l.id === lectureId);
    if (lecture) return { lecture, chapterIndex };
  }
  throw notFound(learningMessages.lectureNotFound);
}

/** A CDN-relative path (a cover, a thumbnail) as an absolute URL; absolute and server-relative URLs are kept. */
export function cdnUrl(ctx: AppContext, path: string | null): string | null {
  if (!path) return null;
  if (/^[a-z][a-z0-9+.-]*:/i.test(path) || path.startsWith('/')) return path;
  return mediaCdnUrl(ctx.settings, path);
}
