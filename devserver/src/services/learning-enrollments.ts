// The learner's enrolments as the client reads them.
import type { LearnerEnrollment } from '../../../ui/core/contract';
import type { AppContext } from './context';
import { cdnUrl, today } from './learning-access';
import { effectiveStatus, type EnrollmentRow } from './learning-data';

interface EnrollmentJoinRow extends EnrollmentRow {
  course_name: string;
  course_status: string;
  course_deleted_at: string | null;
  thumbnail_url: string | null;
  chapter_name: string | null;
  lecture_title: string | null;
}

const SELECT = `
  SELECT e.id, e.org_id, e.student_id, e.resource_type, e.course_id, e.chapter_id, e.lecture_id, e.type, e.status,
         e.term_start, e.term_end, e.created_at,
         c.name AS course_name, c.status AS course_status, c.deleted_at AS course_deleted_at, c.thumbnail_url,
         ch.name AS chapter_name, l.title AS lecture_title
    FROM enrollments e
    JOIN courses c ON c.id = e.course_id
    LEFT JOIN chapters ch ON ch.id = e.chapter_id
    LEFT JOIN lectures l ON l.id = e.lecture_id`;

function toLearner(ctx: AppContext, row: EnrollmentJoinRow, day: string): LearnerEnrollment {
  const title =
    row.resource_type === 'lecture' ? row.lecture_title : row.resource_type === 'chapter' ? row.chapter_name : row.course_name;
  return {
    id: row.id,
    resourceType: row.resource_type,
    courseId: row.course_id,
    chapterId: row.chapter_id,
    lectureId: row.lecture_id,
    resourceTitle: title ?? row.course_name,
    courseTitle: row.course_name,
    type: row.type,
    status: effectiveStatus(row, day),
    termStart: row.term_start,
    termEnd: row.term_end,
    courseThumbnailUrl: cdnUrl(ctx, row.thumbnail_url),
    // Always written: 'published', another status while the course is closed, null once it is removed.
    courseStatus: row.course_deleted_at ? null : row.course_status,
  };
}

export function learnerEnrollment(ctx: AppContext, id: string): LearnerEnrollment | null {
  const row = ctx.db.prepare(`${SELECT} WHERE e.id = ?`).get(id) as EnrollmentJoinRow | undefined;
  return row ? toLearner(ctx, row, today(ctx)) : null;
}

/** The learner's enrolments in one organisation, newest first. */
export function listLearnerEnrollments(
  ctx: AppContext,
  studentId: string,
  orgId: string,
  resourceType: EnrollmentRow['resource_type'] | undefined,
  limit: number,
): LearnerEnrollment[] {
  const rows = ctx.db
    .prepare(
      `${SELECT} WHERE e.student_id = ? AND e.org_id = ? AND (? IS NULL OR e.resource_type = ?)
        ORDER BY e.created_at DESC, e.id LIMIT ?`,
    )
    .all(studentId, orgId, resourceType ?? null, resourceType ?? null, limit) as EnrollmentJoinRow[];
  const day = today(ctx);
  return rows.map((row) => toLearner(ctx, row, day));
}
