import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import {
  ENROLLABLE_RESOURCE_TYPES,
  type CourseProgressSummary,
  type CurriculumChapter,
  type LearnerCurriculum,
  type LearnerLecture,
  type QuizAccess,
} from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import {
  cdnUrl,
  contentLocked,
  evaluateLearnerCourse,
  findLecture,
  lectureCourse,
  openLearnerCourse,
  requireStudent,
  today,
  type LearnerCourse,
} from '../services/learning-access';
import { findCourse, grantForLecture, grantState, videoPositions } from '../services/learning-data';
import { listLearnerEnrollments } from '../services/learning-enrollments';
import { quizAccess } from '../services/learning-quiz';
import { itemLock, progressOf } from '../services/lock-engine';

const enrollmentQuery = z.object({
  resourceType: z.enum(ENROLLABLE_RESOURCE_TYPES).optional(),
  limit: z.coerce.number().int().min(1).max(500).default(20),
});
const scheduleQuery = z.object({ scheduleId: z.string().min(1).max(100) });

function curriculumOf(ctx: AppContext, learner: LearnerCourse): LearnerCurriculum {
  const courseGrant = learner.grants.find((g) => g.resource_type === 'course') ?? learner.grants[0];
  const chapters: CurriculumChapter[] = learner.chapters.map((chapter) => {
    const states = chapter.lectures.flatMap((l) => learner.state.byId.get(l.id) ?? []);
    return {
      id: chapter.id,
      name: chapter.name,
      description: chapter.description,
      progress: progressOf(states),
      lectures: states.map((state) => ({
        id: state.def.id,
        title: state.def.title,
        locked: !state.open,
        lockReason: state.open ? null : state.reason,
        completed: state.completed,
        progressPercent: state.progressPercent,
        itemCount: state.items.length,
        items: state.items.map((item) => {
          const info = chapter.lectures.flatMap((l) => l.items).find((i) => i.id === item.def.id);
          return {
            id: item.def.id,
            itemType: item.def.itemType,
            title: info?.title ?? item.def.displayTitle,
            durationSec: item.def.durationSec,
            pages: info?.pages ?? null,
            questionCount: info?.questionCount ?? null,
            durationMin: info?.durationMin ?? null,
            lock: itemLock(item),
          };
        }),
      })),
    };
  });
  return {
    course: {
      id: learner.course.id,
      name: learner.course.name,
      description: learner.course.description,
      thumbnailUrl: cdnUrl(ctx, learner.course.thumbnail_url),
      termStart: courseGrant?.term_start ?? null,
      termEnd: courseGrant?.term_end ?? null,
      progress: {
        percent: learner.state.percent,
        completedLectures: learner.state.completedLectures,
        totalLectures: learner.state.totalLectures,
      },
    },
    chapters,
  };
}

function lectureOf(ctx: AppContext, studentId: string, learner: LearnerCourse, lectureId: string): LearnerLecture {
  const { lecture } = findLecture(learner, lectureId);
  const state = learner.state.byId.get(lecture.id);
  if (!state?.open) throw contentLocked();
  const chapter = learner.chapters.find((c) => c.lectures.includes(lecture));
  const grant = grantForLecture(learner.grants, chapter?.id ?? '', lecture.id);
  const positions = videoPositions(ctx.db, studentId, learner.course.id);
  return {
    course: { id: learner.course.id, name: learner.course.name },
    chapter: { id: chapter?.id ?? '', name: chapter?.name ?? '' },
    lecture: {
      id: lecture.id,
      title: lecture.title,
      description: lecture.description,
      progressPercent: state.progressPercent,
      completed: state.completed,
    },
    enrollment: grant ? { id: grant.id } : null,
    items: state.items.map((item) => {
      const info = lecture.items.find((i) => i.id === item.def.id);
      const position = info?.mediaId && info.itemType === 'video' ? positions.get(info.mediaId) : undefined;
      return {
        id: item.def.id,
        itemType: item.def.itemType,
        // The same name as in the curriculum: the own title, else the media or quiz title.
        title: item.def.displayTitle,
        mediaId: info?.mediaId ?? null,
        mediaTitle: info?.mediaTitle ?? null,
        mediaFileName: info?.mediaFileName ?? null,
        mediaThumbnailUrl: cdnUrl(ctx, info?.mediaThumbnailUrl ?? null),
        mediaDurationSec: info?.durationSec ?? null,
        mediaPages: info?.pages ?? null,
        quizTitle: info?.quizTitle ?? null,
        positionSec: position?.positionSec ?? 0,
        videoCompleted: item.def.itemType === 'video' ? item.done || (position?.completed ?? false) : false,
        lock: itemLock(item),
      };
    }),
  };
}

export function learnerRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/me/enrollments', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const query = parseInput(enrollmentQuery, request.query);
      return ok(listLearnerEnrollments(ctx, auth.user.id, org.orgId, query.resourceType, query.limit));
    });

    app.get('/me/progress', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const courseIds = (
        ctx.db
          .prepare(
            `SELECT DISTINCT e.course_id FROM enrollments e JOIN courses c ON c.id = e.course_id
              WHERE e.student_id = ? AND e.org_id = ? AND c.deleted_at IS NULL`,
          )
          .all(auth.user.id, org.orgId) as { course_id: string }[]
      ).map((r) => r.course_id);
      const day = today(ctx);
      const summaries: CourseProgressSummary[] = [];
      for (const courseId of courseIds) {
        const course = findCourse(ctx.db, courseId);
        if (!course) continue;
        const enrollments = ctx.db
          .prepare(
            `SELECT id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status, term_start,
                    term_end, created_at
               FROM enrollments WHERE student_id = ? AND course_id = ? AND org_id = ? ORDER BY created_at DESC, id`,
          )
          .all(auth.user.id, courseId, org.orgId) as LearnerCourse['enrollments'];
        // Progress stays readable after a grant ended: it is counted as if the grants still held.
        const usable = enrollments.filter((e) => grantState(e, day) === 'usable');
        const learner = evaluateLearnerCourse(ctx, course, auth.user.id, enrollments, usable.length > 0 ? usable : enrollments);
        summaries.push({
          courseId,
          percent: learner.state.percent,
          completedLectures: learner.state.completedLectures,
          totalLectures: learner.state.totalLectures,
        });
      }
      return ok(summaries);
    });

    app.get<{ Params: { courseId: string } }>('/me/courses/:courseId', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, request.params.courseId);
      return ok(curriculumOf(ctx, learner));
    });

    app.get<{ Params: { courseId: string; lectureId: string } }>('/me/courses/:courseId/lectures/:lectureId', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, request.params.courseId);
      return ok(lectureOf(ctx, auth.user.id, learner, request.params.lectureId));
    });

    app.get<{ Params: { lectureId: string } }>('/me/lectures/:lectureId/quiz-access', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, lectureCourse(ctx, request.params.lectureId));
      return ok(quizAccess(ctx, auth.user.id, learner, findLecture(learner, request.params.lectureId).lecture).access);
    });

    app.get('/me/quiz-access', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const { scheduleId } = parseInput(scheduleQuery, request.query);
      const row = ctx.db
        .prepare('SELECT lecture_id FROM quiz_attempt_requests WHERE schedule_id = ? AND student_id = ? AND org_id = ?')
        .get(scheduleId, auth.user.id, org.orgId) as { lecture_id: string } | undefined;
      if (!row) return ok(null);
      const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, lectureCourse(ctx, row.lecture_id));
      const { access } = quizAccess(ctx, auth.user.id, learner, findLecture(learner, row.lecture_id).lecture);
      return ok({ ...access, lectureId: row.lecture_id } satisfies QuizAccess);
    });
    done();
  };
}
