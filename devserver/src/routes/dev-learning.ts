// Development helpers that pin a learner's state for tests (registered only in dev mode).
import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { ok } from '../http/envelope';
import { notFound } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import { newId } from '../security/tokens';
import { COURSE_KEYS, stableId } from '../seed/learning';
import type { AppContext } from '../services/context';
import { findUserByEmail } from '../services/users';

const FILLER_WORDS = ['Mạch', 'Tín hiệu', 'Vi xử lý', 'Cảm biến', 'Nguồn', 'Anten', 'Bộ lọc', 'Logic', 'Đo lường', 'Truyền thông'];

const learnerRef = z.object({ email: z.string().email() });
const resetBody = learnerRef.extend({ courseId: z.string().min(1) });
const itemDoneBody = learnerRef.extend({
  itemId: z.number().int(),
  by: z.enum(['learner', 'teacher']).default('learner'),
});
const fillBody = z.object({ orgSlug: z.string().min(1).default('veltrane'), count: z.number().int().min(0).max(500) });
const quizStateBody = learnerRef.extend({
  lectureId: z.string().min(1),
  state: z.enum(['none', 'window_open', 'awaiting_owner', 'denied', 'cooldown', 'expired']),
  /** Finished attempts to record first, with these scores. */
  scores: z.array(z.number().min(0).max(10)).max(10).default([]),
  resolverNote: z.string().max(1000).optional(),
});

export function devLearningRoutes(ctx: AppContext): FastifyPluginCallback {
  const { db } = ctx;
  const studentId = (email: string): string => {
    const user = findUserByEmail(db, email);
    if (!user) throw notFound(messages.userNotFound);
    return user.id;
  };
  const courseItems = (courseId: string) =>
    db
      .prepare(
        `SELECT i.id, i.lecture_id, i.quiz_id FROM lecture_items i JOIN lectures l ON l.id = i.lecture_id
           JOIN chapters c ON c.id = l.chapter_id WHERE c.course_id = ?`,
      )
      .all(courseId) as { id: number; lecture_id: string; quiz_id: string | null }[];

  return (app, _options, done) => {
    /** Ids of the seeded learning content, by key. */
    app.get('/dev/learning/seed', () => {
      const courses = Object.fromEntries(Object.entries(COURSE_KEYS).map(([name, key]) => [name, stableId(`course:${key}`)]));
      const items = Object.fromEntries(
        Object.values(courses).flatMap((courseId) =>
          courseItems(courseId).map((item) => [String(item.id), { lectureId: item.lecture_id }]),
        ),
      );
      return ok({ courses, items });
    });

    /** Forgets everything the learner did in a course: progress, teacher marks, unlocks, quiz requests and attempts. */
    app.post('/dev/learning/reset', (request) => {
      const body = parseInput(resetBody, request.body);
      const student = studentId(body.email);
      const items = courseItems(body.courseId);
      db.transaction(() => {
        for (const table of ['lecture_progress', 'video_progress', 'item_progress', 'item_overrides', 'lecture_unlocks']) {
          db.prepare(
            `DELETE FROM ${table} WHERE enrollment_id IN (SELECT id FROM enrollments WHERE student_id = ? AND course_id = ?)`,
          ).run(student, body.courseId);
        }
        for (const item of items) {
          db.prepare('DELETE FROM quiz_attempt_requests WHERE student_id = ? AND lecture_item_id = ?').run(student, item.id);
          db.prepare(
            'DELETE FROM exam_attempts WHERE student_id = ? AND schedule_id IN (SELECT id FROM exam_schedules WHERE lecture_item_id = ?)',
          ).run(student, item.id);
          db.prepare('DELETE FROM exam_schedules WHERE student_id = ? AND lecture_item_id = ?').run(student, item.id);
        }
      })();
      return ok(null);
    });

    /** Marks an item done for a learner: as if they finished it, or as a teacher's mark. */
    app.post('/dev/learning/item-done', (request) => {
      const body = parseInput(itemDoneBody, request.body);
      const student = studentId(body.email);
      const row = db
        .prepare(
          `SELECT e.id AS enrollment_id FROM lecture_items i JOIN lectures l ON l.id = i.lecture_id
             JOIN chapters c ON c.id = l.chapter_id JOIN enrollments e ON e.course_id = c.course_id
            WHERE i.id = ? AND e.student_id = ? ORDER BY e.created_at DESC LIMIT 1`,
        )
        .get(body.itemId, student) as { enrollment_id: string } | undefined;
      if (!row) throw notFound('No enrollment of this learner holds the item');
      const now = ctx.nowIso();
      if (body.by === 'teacher') {
        db.prepare(
          `INSERT OR IGNORE INTO item_overrides (enrollment_id, lecture_item_id, reason, created_at) VALUES (?, ?, 'dev', ?)`,
        ).run(row.enrollment_id, body.itemId, now);
      } else {
        db.prepare(
          `INSERT INTO item_progress (enrollment_id, lecture_item_id, opened_at, last_page_at, completed_at) VALUES (?, ?, ?, ?, ?)
           ON CONFLICT (enrollment_id, lecture_item_id) DO UPDATE SET completed_at = excluded.completed_at`,
        ).run(row.enrollment_id, body.itemId, now, now, now);
      }
      return ok(null);
    });

    /** Makes the catalogue hold exactly `count` extra public courses (for measuring the catalogue at size). */
    app.post('/dev/learning/catalog-fill', (request) => {
      const body = parseInput(fillBody, request.body);
      const org = db.prepare('SELECT id FROM organizations WHERE slug = ?').get(body.orgSlug) as { id: string } | undefined;
      if (!org) throw notFound(messages.organizationNotFound);
      const now = ctx.clock.now().getTime();
      db.transaction(() => {
        db.prepare("DELETE FROM courses WHERE org_id = ? AND slug LIKE 'filler-%' AND CAST(substr(slug, 8) AS INTEGER) >= ?").run(
          org.id,
          body.count,
        );
        for (let n = 0; n < body.count; n += 1) {
          const courseId = stableId(`filler:${body.orgSlug}:${n}`);
          const at = new Date(now - (n + 1) * 3_600_000).toISOString();
          const created = db
            .prepare(
              `INSERT OR IGNORE INTO courses (id, org_id, name, slug, description, status, is_public, price_vnd, published_at,
                                              created_at, updated_at)
               VALUES (?, ?, ?, ?, ?, 'published', 1, ?, ?, ?, ?)`,
            )
            .run(courseId, org.id, `${FILLER_WORDS[n % FILLER_WORDS.length] ?? 'Khoá'} nâng cao ${n + 1}`, `filler-${n}`,
              'Khoá học thêm để đo danh mục lớn.', (n % 3) * 100_000, at, at, at);
          if (created.changes === 0) continue;
          const chapterId = stableId(`filler:${body.orgSlug}:${n}:chapter`);
          db.prepare('INSERT INTO chapters (id, course_id, name, position, created_at, updated_at) VALUES (?, ?, ?, 0, ?, ?)').run(
            chapterId, courseId, 'Chương 1', at, at);
          for (let l = 0; l < 1 + (n % 4); l += 1) {
            db.prepare(
              `INSERT INTO lectures (id, chapter_id, title, position, status, created_at, updated_at)
               VALUES (?, ?, ?, ?, 'published', ?, ?)`,
            ).run(stableId(`filler:${body.orgSlug}:${n}:lecture:${l}`), chapterId, `Bài ${l + 1}`, l, at, at);
          }
        }
      })();
      return ok(null);
    });

    /** Puts the learner's quiz of a lecture in one state (earlier requests are dropped). */
    app.post('/dev/learning/quiz-state', (request) => {
      const body = parseInput(quizStateBody, request.body);
      const student = studentId(body.email);
      const item = db
        .prepare(
          `SELECT i.id, i.quiz_id, c.course_id, k.org_id FROM lecture_items i JOIN lectures l ON l.id = i.lecture_id
             JOIN chapters c ON c.id = l.chapter_id JOIN courses k ON k.id = c.course_id
            WHERE i.lecture_id = ? AND i.item_type = 'quiz' ORDER BY i.is_gate DESC, i.position LIMIT 1`,
        )
        .get(body.lectureId) as { id: number; quiz_id: string; course_id: string; org_id: string } | undefined;
      if (!item) throw notFound('This lecture has no quiz');
      const now = ctx.clock.now().getTime();
      const iso = (offsetMs: number) => new Date(now + offsetMs).toISOString();
      const HOUR = 60 * 60 * 1000;
      db.transaction(() => {
        db.prepare('DELETE FROM quiz_attempt_requests WHERE student_id = ? AND lecture_id = ?').run(student, body.lectureId);
        db.prepare('DELETE FROM exam_schedules WHERE student_id = ? AND lecture_item_id = ?').run(student, item.id);
        const schedule = (start: number, end: number): string => {
          const id = newId();
          db.prepare(
            `INSERT INTO exam_schedules (id, org_id, test_id, type, attempt_limit, start_at, end_at, duration_min, course_id,
                                         student_id, lecture_item_id, created_at, updated_at)
             VALUES (?, ?, ?, 'in_course', 1, ?, ?, 15, ?, ?, ?, ?, ?)`,
          ).run(id, item.org_id, item.quiz_id, iso(start), iso(end), item.course_id, student, item.id, iso(start), iso(start));
          return id;
        };
        const request = (n: number, status: string, extra: Record<string, string | null> = {}) =>
          db
            .prepare(
              `INSERT INTO quiz_attempt_requests (id, org_id, student_id, lecture_id, lecture_item_id, schedule_id, attempt_no,
                 auto_approved, student_note, status, resolution, resolver_note, window_end, cooldown_until, created_at)
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?)`,
            )
            .run(newId(), item.org_id, student, body.lectureId, item.id, extra.schedule ?? null, n, n <= 3 ? 1 : 0, status,
              extra.resolution ?? null, extra.resolverNote ?? null, extra.windowEnd ?? null, extra.cooldown ?? null,
              iso(-(20 - n) * HOUR));
        body.scores.forEach((score, i) => {
          const scheduleId = schedule(-(20 - i) * HOUR, -(19 - i) * HOUR);
          db.prepare(
            `INSERT INTO exam_attempts (id, schedule_id, student_id, status, question_order, started_at, submitted_at, score_raw,
                                        score_percent, passed)
             VALUES (?, ?, ?, 'graded', '[]', ?, ?, ?, ?, ?)`,
          ).run(newId(), scheduleId, student, iso(-(20 - i) * HOUR), iso(-(20 - i) * HOUR + 60_000), score,
            Math.round(score * 10), score >= 5 ? 1 : 0);
          request(i + 1, 'completed', { schedule: scheduleId, windowEnd: iso(-(19 - i) * HOUR) });
        });
        const n = body.scores.length + 1;
        const note = body.resolverNote ?? null;
        if (body.state === 'window_open') {
          request(n, 'window_open', { schedule: schedule(-HOUR, 23 * HOUR), windowEnd: iso(23 * HOUR) });
        } else if (body.state === 'expired') {
          request(n, 'window_open', { schedule: schedule(-25 * HOUR, -HOUR), windowEnd: iso(-HOUR) });
        } else if (body.state === 'awaiting_owner') request(n, 'awaiting_owner');
        else if (body.state === 'denied') request(n, 'denied', { resolution: 'denied', resolverNote: note });
        else if (body.state === 'cooldown') {
          request(n, 'denied', { resolution: 'denied', resolverNote: note, cooldown: iso(2 * HOUR) });
        }
      })();
      return ok(null);
    });
    done();
  };
}
