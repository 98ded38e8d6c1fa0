import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import {
  enrollBodySchema,
  type CatalogChapter,
  type CatalogCourseDetail,
  type CatalogCourseSummary,
  type CatalogItem,
  type CatalogLecturePreview,
  type CatalogTag,
} from '../../../ui/core/contract';
import { authenticate, requireOrg } from '../http/auth';
import { ok } from '../http/envelope';
import { notFound, unprocessable } from '../http/errors';
import { parseInput } from '../http/validate';
import { newId } from '../security/tokens';
import type { AppContext } from '../services/context';
import { cdnUrl, learningMessages, requireStudent, today } from '../services/learning-access';
import { grantState, loadStructure, studentEnrollments, type ChapterInfo, type ItemInfo } from '../services/learning-data';
import { learnerEnrollment } from '../services/learning-enrollments';

const catalogQuery = z.object({
  q: z.string().max(200).optional(),
  sort: z.enum(['newest', 'popular', 'title']).optional(),
  tag: z.string().max(100).optional(),
  limit: z.coerce.number().int().min(1).max(200).default(20),
});

interface CatalogRow {
  id: string;
  name: string;
  description: string | null;
  thumbnail_url: string | null;
  price_vnd: number;
  published_at: string | null;
  created_at: string;
  full_name: string | null;
  avatar_url: string | null;
  workplace: string | null;
  chapter_count: number;
  lecture_count: number;
}

/** Diacritic-insensitive form of a text for searching. */
export function foldText(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/đ/g, 'd')
    .replace(/Đ/g, 'D')
    .toLowerCase()
    .trim();
}

const CATALOG_SELECT = `
  SELECT c.id, c.name, c.description, c.thumbnail_url, c.price_vnd, c.published_at, c.created_at,
         u.full_name, u.avatar_url, tp.workplace,
         (SELECT COUNT(*) FROM chapters ch WHERE ch.course_id = c.id) AS chapter_count,
         (SELECT COUNT(*) FROM lectures l JOIN chapters ch ON ch.id = l.chapter_id
           WHERE ch.course_id = c.id AND l.status = 'published') AS lecture_count
    FROM courses c
    LEFT JOIN users u ON u.id = c.instructor_id
    LEFT JOIN teacher_profiles tp ON tp.user_id = c.instructor_id
   WHERE c.org_id = ? AND c.status = 'published' AND c.is_public = 1 AND c.deleted_at IS NULL`;

function catalogItem(item: ItemInfo): CatalogItem {
  return {
    id: item.id,
    itemType: item.itemType === 'quiz' ? 'test' : item.itemType,
    title: item.title ?? item.displayTitle,
    media: item.itemType === 'quiz' ? null : { durationSec: item.durationSec, pages: item.pages },
    exam: item.itemType === 'quiz' ? { questionCount: item.questionCount, durationMin: item.durationMin } : null,
  };
}

function curriculum(chapters: ChapterInfo[]): CatalogChapter[] {
  return chapters.map((chapter) => ({
    id: chapter.id,
    title: chapter.name,
    priceVnd: chapter.priceVnd,
    lectures: chapter.lectures.map((lecture) => ({
      id: lecture.id,
      title: lecture.title,
      priceVnd: lecture.priceVnd,
      items: lecture.items.map(catalogItem),
    })),
  }));
}

export function catalogRoutes(ctx: AppContext): FastifyPluginCallback {
  const tagIdsOf = (courseId: string): string[] =>
    (ctx.db.prepare('SELECT tag_id FROM course_tags WHERE course_id = ? ORDER BY tag_id').all(courseId) as { tag_id: string }[]).map(
      (r) => r.tag_id,
    );

  const summary = (row: CatalogRow): CatalogCourseSummary => ({
    id: row.id,
    title: row.name,
    description: row.description ?? '',
    thumbnailUrl: cdnUrl(ctx, row.thumbnail_url),
    chapterCount: row.chapter_count,
    lectureCount: row.lecture_count,
    priceVnd: row.price_vnd,
    instructor: row.full_name
      ? { fullName: row.full_name, avatarUrl: cdnUrl(ctx, row.avatar_url), workplace: row.workplace }
      : null,
    tagIds: tagIdsOf(row.id),
    publishedAt: row.published_at ?? row.created_at,
  });

  const catalogCourse = (orgId: string, courseId: string): CatalogRow => {
    const row = ctx.db.prepare(`${CATALOG_SELECT} AND c.id = ?`).get(orgId, courseId) as CatalogRow | undefined;
    if (!row) throw notFound(learningMessages.courseNotFound);
    return row;
  };

  return (app, _options, done) => {
    app.get('/catalog/courses', (request) => {
      const org = requireOrg(authenticate(ctx, request));
      const query = parseInput(catalogQuery, request.query);
      let list = (ctx.db.prepare(CATALOG_SELECT).all(org.orgId) as CatalogRow[]).map(summary);
      const q = foldText(query.q ?? '');
      if (q) {
        list = list.filter(
          (c) => foldText(c.title).includes(q) || (c.instructor ? foldText(c.instructor.fullName).includes(q) : false),
        );
      }
      if (query.tag) list = list.filter((c) => c.tagIds.includes(query.tag ?? ''));
      const newest = (a: CatalogCourseSummary, b: CatalogCourseSummary) =>
        (b.publishedAt ?? '').localeCompare(a.publishedAt ?? '');
      const sort = query.sort ?? 'newest';
      list.sort(
        sort === 'popular'
          ? (a, b) => b.lectureCount - a.lectureCount || newest(a, b)
          : sort === 'title'
            ? (a, b) => a.title.localeCompare(b.title, 'vi')
            : newest,
      );
      return ok(list.slice(0, query.limit));
    });

    app.get('/catalog/tags', (request) => {
      const org = requireOrg(authenticate(ctx, request));
      const tags = ctx.db.prepare('SELECT id, name, color FROM tags WHERE org_id = ? ORDER BY name').all(org.orgId) as CatalogTag[];
      return ok(tags);
    });

    app.get<{ Params: { courseId: string } }>('/catalog/courses/:courseId', (request) => {
      const org = requireOrg(authenticate(ctx, request));
      const row = catalogCourse(org.orgId, request.params.courseId);
      const detail: CatalogCourseDetail = { ...summary(row), curriculum: curriculum(loadStructure(ctx.db, row.id)) };
      return ok(detail);
    });

    app.get<{ Params: { courseId: string; lectureId: string } }>(
      '/catalog/courses/:courseId/lectures/:lectureId',
      (request) => {
        const org = requireOrg(authenticate(ctx, request));
        const row = catalogCourse(org.orgId, request.params.courseId);
        const lecture = loadStructure(ctx.db, row.id)
          .flatMap((c) => c.lectures)
          .find((l) => l.id === request.params.lectureId);
        if (!lecture) throw notFound(learningMessages.lectureNotFound);
        const preview: CatalogLecturePreview = {
          id: lecture.id,
          title: lecture.title,
          description: lecture.description,
          priceVnd: lecture.priceVnd,
          items: lecture.items.map(catalogItem),
        };
        return ok(preview);
      },
    );

    app.post<{ Params: { courseId: string } }>('/catalog/courses/:courseId/enroll', (request, reply) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const body = parseInput(enrollBodySchema, request.body);
      const row = catalogCourse(org.orgId, request.params.courseId);
      const chapters = loadStructure(ctx.db, row.id);
      let chapterId: string | null = null;
      let lectureId: string | null = null;
      if (body.resourceType === 'course') {
        if (body.resourceId !== row.id) {
          throw unprocessable('resourceId: must be the course id', [{ path: 'resourceId', message: 'must be the course id' }]);
        }
      } else if (body.resourceType === 'chapter') {
        if (!chapters.some((c) => c.id === body.resourceId)) throw notFound('Chapter not found');
        chapterId = body.resourceId;
      } else {
        const chapter = chapters.find((c) => c.lectures.some((l) => l.id === body.resourceId));
        if (!chapter) throw notFound(learningMessages.lectureNotFound);
        chapterId = chapter.id;
        lectureId = body.resourceId;
      }
      // Held already: an active grant (open or not started yet) that covers the resource.
      const day = today(ctx);
      const held = studentEnrollments(ctx.db, auth.user.id, row.id, org.orgId).some((e) => {
        const state = grantState(e, day);
        if (state !== 'usable' && state !== 'upcoming') return false;
        if (e.resource_type === 'course') return true;
        if (e.resource_type === 'chapter') return chapterId !== null && e.chapter_id === chapterId;
        return lectureId !== null && e.lecture_id === lectureId;
      });
      if (held) throw unprocessable(learningMessages.alreadyEnrolled);
      // No payment step here: a paid resource is recorded as a purchase, a free one as a grant.
      const chapter = chapters.find((c) => c.id === chapterId);
      const price =
        body.resourceType === 'course'
          ? row.price_vnd
          : body.resourceType === 'chapter'
            ? (chapter?.priceVnd ?? 0)
            : (chapter?.lectures.find((l) => l.id === lectureId)?.priceVnd ?? 0);
      const id = newId();
      const now = ctx.nowIso();
      ctx.db
        .prepare(
          `INSERT INTO enrollments (id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status,
                                    term_start, term_end, created_at, updated_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, NULL, ?, ?)`,
        )
        .run(id, org.orgId, auth.user.id, body.resourceType, row.id, chapterId, lectureId, price > 0 ? 'purchase' : 'grant', day, now, now);
      return reply.status(201).send(ok(learnerEnrollment(ctx, id)));
    });
    done();
  };
}
