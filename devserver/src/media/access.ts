// Who may play or read a media file: staff of its organisation, or a student whose active, in-term
// enrolment covers a lecture item that uses it.
import type { AppContext } from '../services/context';
import { today } from '../services/learning-access';

export interface MediaRow {
  id: string;
  org_id: string | null;
  title: string | null;
  file_name: string;
  mime_type: string | null;
  type: 'video' | 'pdf' | 'image' | 'avatar';
  status: 'uploading' | 'processing' | 'ready' | 'failed';
  provider: 'local' | 'bunny';
  provider_library_id: string | null;
  provider_asset_id: string | null;
  size_bytes: number | null;
  storage_path: string | null;
  playlist_path: string | null;
  thumbnail_url: string | null;
}

export function findMedia(ctx: AppContext, id: string): MediaRow | undefined {
  return ctx.db
    .prepare(
      `SELECT id, org_id, title, file_name, mime_type, type, status, provider, provider_library_id, provider_asset_id,
              size_bytes, storage_path, playlist_path, thumbnail_url
         FROM media WHERE id = ?`,
    )
    .get(id) as MediaRow | undefined;
}

function isStaff(ctx: AppContext, userId: string, orgId: string): boolean {
  return (
    ctx.db
      .prepare("SELECT 1 FROM memberships WHERE org_id = ? AND user_id = ? AND role IN ('admin', 'teacher')")
      .get(orgId, userId) !== undefined
  );
}

/**
 * An enrolment counts while it is active and today lies in its term (its dates are the server's
 * local dates, as for every other learner call; the end day is the last day of access).
 */
function hasCoveringEnrolment(ctx: AppContext, userId: string, mediaId: string): boolean {
  const day = today(ctx);
  return (
    ctx.db
      .prepare(
        `SELECT 1
           FROM lecture_items li
           JOIN lectures l ON l.id = li.lecture_id
           JOIN chapters c ON c.id = l.chapter_id
           JOIN courses k ON k.id = c.course_id AND k.deleted_at IS NULL
           JOIN enrollments e ON e.course_id = k.id
          WHERE li.media_id = @mediaId
            AND e.student_id = @userId
            AND e.status = 'active'
            AND (e.term_start IS NULL OR substr(e.term_start, 1, 10) <= @day)
            AND (e.term_end IS NULL OR substr(e.term_end, 1, 10) >= @day)
            AND (e.resource_type = 'course'
                 OR (e.resource_type = 'chapter' AND e.chapter_id = c.id)
                 OR (e.resource_type = 'lecture' AND e.lecture_id = l.id))
          LIMIT 1`,
      )
      .get({ mediaId, userId, day }) !== undefined
  );
}

export function canUseMedia(ctx: AppContext, userId: string, media: MediaRow): boolean {
  if (media.org_id && isStaff(ctx, userId, media.org_id)) return true;
  return hasCoveringEnrolment(ctx, userId, media.id);
}
