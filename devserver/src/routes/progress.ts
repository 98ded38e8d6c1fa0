import type { FastifyPluginCallback } from 'fastify';
import {
  contentEventBodySchema,
  itemEventBodySchema,
  lectureProgressBodySchema,
  lectureStartBodySchema,
  videoProgressBodySchema,
  type VideoProgressAnswer,
} from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import { forbidden, notFound, unprocessable } from '../http/errors';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import {
  contentLocked,
  learningMessages,
  openLearnerCourse,
  reevaluate,
  requireStudent,
  today,
  type LearnerCourse,
} from '../services/learning-access';
import { coverageOf, findEnrollment, grantState, type EnrollmentRow } from '../services/learning-data';
import { newlyDone, type CourseState, type LectureState } from '../services/lock-engine';

interface OwnEnrollment {
  enrollment: EnrollmentRow;
  learner: LearnerCourse;
  studentId: string;
  /** Lectures this enrolment covers; null: the whole course. */
  covers: Set<string> | null;
}

/** Stores what became done between two evaluations: items keep their completion, lectures their end. */
function recordCompletions(ctx: AppContext, enrollmentId: string, before: CourseState, after: CourseState): number[] {
  const now = ctx.nowIso();
  const items = newlyDone(before, after);
  const markItem = ctx.db.prepare(
    `INSERT INTO item_progress (enrollment_id, lecture_item_id, completed_at) VALUES (?, ?, ?)
     ON CONFLICT (enrollment_id, lecture_item_id) DO UPDATE SET completed_at = COALESCE(completed_at, excluded.completed_at)`,
  );
  const markLecture = ctx.db.prepare(
    `INSERT INTO lecture_progress (enrollment_id, lecture_id, progress_percent, started_at, completed_at, updated_at)
     VALUES (?, ?, 100, ?, ?, ?)
     ON CONFLICT (enrollment_id, lecture_id) DO UPDATE SET progress_percent = 100,
       completed_at = COALESCE(completed_at, excluded.completed_at), updated_at = excluded.updated_at`,
  );
  ctx.db.transaction(() => {
    for (const id of items) markItem.run(enrollmentId, id, now);
    for (const lecture of after.lectures) {
      if (lecture.completed && !before.byId.get(lecture.def.id)?.completed) markLecture.run(enrollmentId, lecture.def.id, now, now, now);
    }
  })();
  return items;
}

export function progressRoutes(ctx: AppContext): FastifyPluginCallback {
  /** The caller's own enrolment, usable today, with its course evaluated for them. */
  const ownEnrollment = (request: Parameters<typeof authenticate>[1], enrollmentId: string): OwnEnrollment => {
    const auth = authenticate(ctx, request);
    const org = requireStudent(auth);
    const enrollment = findEnrollment(ctx.db, enrollmentId);
    if (!enrollment) throw notFound(learningMessages.enrollmentNotFound);
    if (enrollment.student_id !== auth.user.id || enrollment.org_id !== org.orgId) {
      throw forbidden(learningMessages.notYourEnrollment);
    }
    const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, enrollment.course_id);
    const state = grantState(enrollment, today(ctx));
    if (state === 'upcoming') throw forbidden(learningMessages.notStarted);
    if (state === 'ended') throw forbidden(learningMessages.expired);
    if (state === 'revoked') throw forbidden(learningMessages.invalid);
    return { enrollment, learner, studentId: auth.user.id, covers: coverageOf([enrollment], learner.chapters) };
  };

  /** A lecture this enrolment covers and the learner may open. */
  const openLecture = (own: OwnEnrollment, lectureId: string): LectureState => {
    const state = own.learner.state.byId.get(lectureId);
    if (!state) throw notFound(learningMessages.lectureNotFound);
    if (own.covers && !own.covers.has(lectureId)) throw contentLocked();
    if (!state.open) throw contentLocked();
    return state;
  };

  return (app, _options, done) => {
    app.post<{ Params: { enrollmentId: string } }>('/enrollments/:enrollmentId/lecture-progress', (request) => {
      const own = ownEnrollment(request, request.params.enrollmentId);
      const { lectureId } = parseInput(lectureStartBodySchema, request.body);
      openLecture(own, lectureId);
      const now = ctx.nowIso();
      ctx.db
        .prepare(
          `INSERT INTO lecture_progress (enrollment_id, lecture_id, progress_percent, started_at, updated_at)
           VALUES (?, ?, 0, ?, ?) ON CONFLICT (enrollment_id, lecture_id) DO UPDATE SET updated_at = excluded.updated_at`,
        )
        .run(own.enrollment.id, lectureId, now, now);
      return ok(null);
    });

    app.patch<{ Params: { enrollmentId: string; lectureId: string } }>(
      '/enrollments/:enrollmentId/lecture-progress/:lectureId',
      (request) => {
        const own = ownEnrollment(request, request.params.enrollmentId);
        const body = parseInput(lectureProgressBodySchema, request.body);
        const lecture = openLecture(own, request.params.lectureId);
        const now = ctx.nowIso();
        // The reported share never lowers the stored one; completion is decided by the rules, not the report.
        ctx.db
          .prepare(
            `INSERT INTO lecture_progress (enrollment_id, lecture_id, progress_percent, started_at, completed_at, updated_at)
             VALUES (?, ?, ?, ?, ?, ?)
             ON CONFLICT (enrollment_id, lecture_id) DO UPDATE SET
               progress_percent = MAX(progress_percent, excluded.progress_percent),
               completed_at = COALESCE(completed_at, excluded.completed_at), updated_at = excluded.updated_at`,
          )
          .run(own.enrollment.id, lecture.def.id, body.progressPercent, now, lecture.completed ? now : null, now);
        const after = reevaluate(ctx, own.studentId, own.learner).state.byId.get(lecture.def.id);
        return ok({ progressPercent: after?.progressPercent ?? 0, completed: after?.completed ?? false });
      },
    );

    app.post<{ Params: { enrollmentId: string } }>('/enrollments/:enrollmentId/video-progress', (request) => {
      const own = ownEnrollment(request, request.params.enrollmentId);
      const body = parseInput(videoProgressBodySchema, request.body);
      const uses = own.learner.state.lectures.flatMap((l) =>
        l.items.filter((i) => i.def.itemType === 'video' && i.def.mediaId === body.mediaId).map((i) => ({ lecture: l, item: i })),
      );
      if (uses.length === 0) throw notFound('Media not found in this course');
      const open = uses.filter(({ lecture, item }) => item.open && (own.covers === null || own.covers.has(lecture.def.id)));
      if (open.length === 0) throw contentLocked(learningMessages.itemLocked);
      const duration = open[0]?.item.def.durationSec ?? null;
      const now = ctx.nowIso();
      ctx.db
        .prepare(
          `INSERT INTO video_progress (enrollment_id, media_id, position_sec, watched_sec, updated_at)
           VALUES (@enrollmentId, @mediaId, @position, MIN(@watched, COALESCE(@duration, @watched)), @now)
           ON CONFLICT (enrollment_id, media_id) DO UPDATE SET position_sec = excluded.position_sec,
             watched_sec = MIN(watched_sec + @watched, COALESCE(@duration, watched_sec + @watched)),
             updated_at = excluded.updated_at`,
        )
        .run({
          enrollmentId: own.enrollment.id,
          mediaId: body.mediaId,
          position: body.positionSec,
          watched: body.watchedSec,
          duration,
          now,
        });
      const after = reevaluate(ctx, own.studentId, own.learner);
      const completed = recordCompletions(ctx, own.enrollment.id, own.learner.state, after.state);
      const videoDone = after.state.lectures.some((l) => l.items.some((i) => i.def.mediaId === body.mediaId && i.done));
      if (videoDone) {
        ctx.db
          .prepare('UPDATE video_progress SET completed_at = COALESCE(completed_at, ?) WHERE enrollment_id = ? AND media_id = ?')
          .run(now, own.enrollment.id, body.mediaId);
      }
      const answer: VideoProgressAnswer = { completedItemIds: completed };
      return ok(answer);
    });

    app.post<{ Params: { enrollmentId: string } }>('/enrollments/:enrollmentId/item-progress', (request) => {
      const own = ownEnrollment(request, request.params.enrollmentId);
      const body = parseInput(itemEventBodySchema, request.body);
      const itemId = Number(body.lectureItemId);
      if (!Number.isSafeInteger(itemId)) {
        throw unprocessable('lectureItemId: unknown item', [{ path: 'lectureItemId', message: 'unknown item' }]);
      }
      const found = own.learner.state.lectures
        .flatMap((l) => l.items.map((i) => ({ lecture: l, item: i })))
        .find(({ item }) => item.def.id === itemId);
      if (!found) throw notFound('Lecture item not found');
      if (found.item.def.itemType !== 'document') {
        throw unprocessable('lectureItemId: only documents report this event', [
          { path: 'lectureItemId', message: 'only documents report this event' },
        ]);
      }
      if (own.covers && !own.covers.has(found.lecture.def.id)) throw contentLocked(learningMessages.itemLocked);
      if (!found.item.open) throw contentLocked(learningMessages.itemLocked);
      const now = ctx.nowIso();
      const lastPage = body.event === 'last_page' ? now : null;
      ctx.db
        .prepare(
          `INSERT INTO item_progress (enrollment_id, lecture_item_id, opened_at, last_page_at, views, last_viewed_at)
           VALUES (?, ?, ?, ?, ?, ?)
           ON CONFLICT (enrollment_id, lecture_item_id) DO UPDATE SET
             opened_at = COALESCE(opened_at, excluded.opened_at),
             last_page_at = COALESCE(last_page_at, excluded.last_page_at),
             views = views + excluded.views, last_viewed_at = excluded.last_viewed_at`,
        )
        .run(own.enrollment.id, itemId, now, lastPage, body.event === 'opened' ? 1 : 0, now);
      const after = reevaluate(ctx, own.studentId, own.learner);
      return ok({ completedItemIds: recordCompletions(ctx, own.enrollment.id, own.learner.state, after.state) });
    });

    app.post('/analytics/content-events', (request) => {
      const auth = authenticate(ctx, request);
      const body = parseInput(contentEventBodySchema, request.body);
      const orgId = auth.org?.orgId ?? null;
      if (body.eventType === 'app_opened') {
        // The same user, organisation and day give the same session id: count it once.
        const seen = ctx.db
          .prepare(
            `SELECT 1 FROM content_events WHERE user_id = ? AND event_type = 'app_opened' AND session_id = ?
               AND org_id IS ?`,
          )
          .get(auth.user.id, body.sessionId, orgId);
        if (seen) return ok(null);
      }
      ctx.db
        .prepare(
          `INSERT INTO content_events (org_id, user_id, event_type, media_id, lecture_id, session_id, created_at)
           VALUES (?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(orgId, auth.user.id, body.eventType, body.mediaId ?? null, body.lectureId ?? null, body.sessionId, ctx.nowIso());
      return ok(null);
    });
    done();
  };
}
