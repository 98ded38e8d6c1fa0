// Loads what the lock engine and the learner's answers need: a course with its published
// lectures and items, its unlock settings, and one learner's progress over all their enrolments
// of the course.
import type { Db } from '../db/connection';
import {
  DEFAULT_COURSE_SETTINGS,
  DEFAULT_QUIZ_ATTEMPTS,
  type ChapterDef,
  type CourseSettings,
  type DocumentRule,
  type ExhaustedPolicy,
  type ItemDef,
  type ItemKind,
  type LearnerFacts,
  type LectureDef,
  type ProgressionMode,
  type QuizFacts,
} from './lock-engine';

export interface CourseRow {
  id: string;
  org_id: string;
  name: string;
  description: string | null;
  thumbnail_url: string | null;
  status: string;
  is_public: number;
  price_vnd: number;
  instructor_id: string | null;
  published_at: string | null;
  created_at: string;
  deleted_at: string | null;
}

export function findCourse(db: Db, courseId: string): CourseRow | undefined {
  return db
    .prepare(
      `SELECT id, org_id, name, description, thumbnail_url, status, is_public, price_vnd, instructor_id, published_at,
              created_at, deleted_at
         FROM courses WHERE id = ?`,
    )
    .get(courseId) as CourseRow | undefined;
}

interface SettingsRow {
  progression_mode: ProgressionMode;
  chapter_mode: CourseSettings['chapterMode'];
  item_progression: ProgressionMode;
  require_completion: number;
  completion_video_pct: number;
  document_rule: DocumentRule;
  quiz_min_score: number;
  score_policy: CourseSettings['scorePolicy'];
  on_attempts_exhausted: ExhaustedPolicy;
}

export function loadSettings(db: Db, courseId: string): CourseSettings {
  const row = db.prepare('SELECT * FROM course_unlock_settings WHERE course_id = ?').get(courseId) as
    | SettingsRow
    | undefined;
  if (!row) return DEFAULT_COURSE_SETTINGS;
  return {
    progressionMode: row.progression_mode,
    chapterMode: row.chapter_mode,
    itemProgression: row.item_progression,
    requireCompletion: row.require_completion === 1,
    completionVideoPct: row.completion_video_pct,
    documentRule: row.document_rule,
    quizMinScore: row.quiz_min_score,
    scorePolicy: row.score_policy,
    onAttemptsExhausted: row.on_attempts_exhausted,
  };
}

export interface ItemInfo extends ItemDef {
  title: string | null;
  mediaTitle: string | null;
  mediaFileName: string | null;
  mediaThumbnailUrl: string | null;
  pages: number | null;
  quizTitle: string | null;
  questionCount: number | null;
  durationMin: number | null;
}

export interface LectureInfo extends LectureDef {
  description: string | null;
  priceVnd: number;
  items: ItemInfo[];
}

export interface ChapterInfo extends ChapterDef {
  description: string | null;
  priceVnd: number;
  lectures: LectureInfo[];
}

const KIND_LABELS: Record<ItemKind, string> = { video: 'Video', document: 'Slide PDF', quiz: 'Bài kiểm tra' };

interface ItemJoinRow {
  id: number;
  lecture_id: string;
  item_type: ItemKind;
  title: string | null;
  media_id: string | null;
  quiz_id: string | null;
  is_required: number;
  is_gate: number;
  video_pct: number | null;
  document_rule: DocumentRule | null;
  min_score: number | null;
  media_title: string | null;
  file_name: string | null;
  media_thumbnail: string | null;
  duration_sec: number | null;
  pages: number | null;
  quiz_title: string | null;
  question_count: number | null;
  duration_min: number | null;
}

interface LectureRow {
  id: string;
  chapter_id: string;
  title: string;
  description: string | null;
  price_vnd: number;
  has_gate: number;
  gate_off: number;
  gate_require_completion: number | null;
  gate_item_progression: ProgressionMode | null;
  gate_on_attempts_exhausted: ExhaustedPolicy | null;
}

interface ChapterRow {
  id: string;
  name: string;
  description: string | null;
  price_vnd: number;
  start_open: number | null;
}

/** The course's chapters with their published lectures and the lectures' items, in display order. */
export function loadStructure(db: Db, courseId: string): ChapterInfo[] {
  const chapters = db
    .prepare('SELECT id, name, description, price_vnd, start_open FROM chapters WHERE course_id = ? ORDER BY position, created_at')
    .all(courseId) as ChapterRow[];
  const lectures = db
    .prepare(
      `SELECT l.id, l.chapter_id, l.title, l.description, l.price_vnd, l.has_gate, l.gate_off, l.gate_require_completion,
              l.gate_item_progression, l.gate_on_attempts_exhausted
         FROM lectures l JOIN chapters c ON c.id = l.chapter_id
        WHERE c.course_id = ? AND l.status = 'published'
        ORDER BY l.position, l.created_at`,
    )
    .all(courseId) as LectureRow[];
  const items = db
    .prepare(
      `SELECT i.id, i.lecture_id, i.item_type, i.title, i.media_id, i.quiz_id, i.is_required, i.is_gate, i.video_pct,
              i.document_rule, i.min_score, m.title AS media_title, m.file_name, m.thumbnail_url AS media_thumbnail,
              m.duration_sec, m.pages, t.name AS quiz_title,
              (SELECT COUNT(*) FROM test_questions q WHERE q.test_id = i.quiz_id) AS question_count,
              (SELECT s.duration_min FROM exam_schedules s
                WHERE s.lecture_item_id = i.id AND s.student_id IS NULL ORDER BY s.created_at LIMIT 1) AS duration_min
         FROM lecture_items i
         JOIN lectures l ON l.id = i.lecture_id
         JOIN chapters c ON c.id = l.chapter_id
         LEFT JOIN media m ON m.id = i.media_id
         LEFT JOIN tests t ON t.id = i.quiz_id
        WHERE c.course_id = ?
        ORDER BY i.position, i.id`,
    )
    .all(courseId) as ItemJoinRow[];

  const itemsByLecture = new Map<string, ItemInfo[]>();
  for (const row of items) {
    const title = row.title?.trim() ? row.title : null;
    const item: ItemInfo = {
      id: row.id,
      itemType: row.item_type,
      displayTitle: title ?? row.media_title ?? row.quiz_title ?? KIND_LABELS[row.item_type],
      isRequired: row.is_required === 1,
      isGate: row.item_type === 'quiz' && row.is_gate === 1,
      videoPct: row.video_pct,
      documentRule: row.document_rule,
      minScore: row.min_score,
      mediaId: row.media_id,
      durationSec: row.duration_sec,
      quizId: row.quiz_id,
      title,
      mediaTitle: row.media_title,
      mediaFileName: row.file_name,
      mediaThumbnailUrl: row.media_thumbnail,
      pages: row.pages,
      quizTitle: row.quiz_title,
      questionCount: row.item_type === 'quiz' ? row.question_count : null,
      durationMin: row.item_type === 'quiz' ? row.duration_min : null,
    };
    const list = itemsByLecture.get(row.lecture_id) ?? [];
    list.push(item);
    itemsByLecture.set(row.lecture_id, list);
  }
  const lecturesByChapter = new Map<string, LectureInfo[]>();
  for (const row of lectures) {
    const lecture: LectureInfo = {
      id: row.id,
      title: row.title,
      description: row.description,
      priceVnd: row.price_vnd,
      gate:
        row.has_gate === 1
          ? {
              gateOff: row.gate_off === 1,
              requireCompletion: row.gate_require_completion === null ? null : row.gate_require_completion === 1,
              itemProgression: row.gate_item_progression,
              onAttemptsExhausted: row.gate_on_attempts_exhausted,
            }
          : null,
      items: itemsByLecture.get(row.id) ?? [],
    };
    const list = lecturesByChapter.get(row.chapter_id) ?? [];
    list.push(lecture);
    lecturesByChapter.set(row.chapter_id, list);
  }
  return chapters.map((row) => ({
    id: row.id,
    name: row.name,
    description: row.description,
    priceVnd: row.price_vnd,
    startOpen: row.start_open === null ? null : row.start_open === 1,
    lectures: lecturesByChapter.get(row.id) ?? [],
  }));
}

// ---------------------------------------------------------------- enrolments

export interface EnrollmentRow {
  id: string;
  org_id: string;
  student_id: string;
  resource_type: 'course' | 'chapter' | 'lecture';
  course_id: string;
  chapter_id: string | null;
  lecture_id: string | null;
  type: 'class' | 'grant' | 'purchase';
  status: 'active' | 'expired' | 'revoked';
  term_start: string | null;
  term_end: string | null;
  created_at: string;
}

export type GrantState = 'usable' | 'upcoming' | 'ended' | 'revoked';

/** The local calendar date (YYYY-MM-DD) of an instant: term dates are compared in the server's zone. */
export function localDate(at: Date): string {
  const pad = (n: number) => n.toString().padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

/** Local date `days` away from `at`. */
export function localDateAfter(at: Date, days: number): string {
  const moved = new Date(at.getFullYear(), at.getMonth(), at.getDate() + days, 12);
  return localDate(moved);
}

/** Where a grant stands today: a term ending today still holds. */
export function grantState(row: Pick<EnrollmentRow, 'status' | 'term_start' | 'term_end'>, today: string): GrantState {
  if (row.status === 'revoked') return 'revoked';
  if (row.status === 'expired' || (row.term_end !== null && row.term_end < today)) return 'ended';
  if (row.term_start !== null && row.term_start > today) return 'upcoming';
  return 'usable';
}

/** The status a learner sees: an active grant past its term reads as expired. */
export function effectiveStatus(row: EnrollmentRow, today: string): EnrollmentRow['status'] {
  if (row.status === 'active' && row.term_end !== null && row.term_end < today) return 'expired';
  return row.status;
}

export function studentEnrollments(db: Db, studentId: string, courseId: string, orgId: string): EnrollmentRow[] {
  return db
    .prepare(
      `SELECT id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status, term_start, term_end,
              created_at
         FROM enrollments WHERE student_id = ? AND course_id = ? AND org_id = ?
        ORDER BY created_at DESC, id`,
    )
    .all(studentId, courseId, orgId) as EnrollmentRow[];
}

export function findEnrollment(db: Db, id: string): EnrollmentRow | undefined {
  return db
    .prepare(
      `SELECT id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status, term_start, term_end,
              created_at
         FROM enrollments WHERE id = ?`,
    )
    .get(id) as EnrollmentRow | undefined;
}

/** Lectures covered by usable grants: null when a course grant covers all of them. */
export function coverageOf(grants: EnrollmentRow[], chapters: ChapterInfo[]): Set<string> | null {
  if (grants.some((g) => g.resource_type === 'course')) return null;
  const covered = new Set<string>();
  for (const chapter of chapters) {
    const chapterGranted = grants.some((g) => g.resource_type === 'chapter' && g.chapter_id === chapter.id);
    for (const lecture of chapter.lectures) {
      if (chapterGranted || grants.some((g) => g.resource_type === 'lecture' && g.lecture_id === lecture.id)) {
        covered.add(lecture.id);
      }
    }
  }
  return covered;
}

/** The usable grant that gives access to a lecture: the course grant first, then the chapter, then the lecture. */
export function grantForLecture(grants: EnrollmentRow[], chapterId: string, lectureId: string): EnrollmentRow | undefined {
  return (
    grants.find((g) => g.resource_type === 'course') ??
    grants.find((g) => g.resource_type === 'chapter' && g.chapter_id === chapterId) ??
    grants.find((g) => g.resource_type === 'lecture' && g.lecture_id === lectureId)
  );
}

// ---------------------------------------------------------------- learner facts

const OWN_ENROLLMENTS = 'SELECT id FROM enrollments WHERE student_id = ? AND course_id = ?';

/** Attempts the learner may take on a quiz item: the automatic ones and one per extra attempt granted. */
export function allowedAttempts(db: Db, studentId: string, itemId: number): number {
  const extra = db
    .prepare(
      `SELECT COUNT(*) AS n FROM quiz_attempt_requests
        WHERE student_id = ? AND lecture_item_id = ? AND resolution = 'extra_attempt'`,
    )
    .get(studentId, itemId) as { n: number };
  return DEFAULT_QUIZ_ATTEMPTS + extra.n;
}

/** Everything the learner has done in the course, over all their enrolments of it. */
export function loadFacts(
  db: Db,
  studentId: string,
  courseId: string,
  chapters: ChapterInfo[],
  covered: Set<string> | null,
): LearnerFacts {
  const args = [studentId, courseId];
  const watched = db
    .prepare(
      `SELECT media_id, MAX(watched_sec) AS watched FROM video_progress
        WHERE enrollment_id IN (${OWN_ENROLLMENTS}) GROUP BY media_id`,
    )
    .all(...args) as { media_id: string; watched: number }[];
  const items = db
    .prepare(
      `SELECT lecture_item_id AS id, MAX(opened_at) AS opened, MAX(last_page_at) AS last_page, MAX(completed_at) AS completed
         FROM item_progress WHERE enrollment_id IN (${OWN_ENROLLMENTS}) GROUP BY lecture_item_id`,
    )
    .all(...args) as { id: number; opened: string | null; last_page: string | null; completed: string | null }[];
  const marks = db
    .prepare(`SELECT lecture_item_id AS id FROM item_overrides WHERE enrollment_id IN (${OWN_ENROLLMENTS})`)
    .all(...args) as { id: number }[];
  const unlocks = db
    .prepare(`SELECT lecture_id AS id FROM lecture_unlocks WHERE enrollment_id IN (${OWN_ENROLLMENTS})`)
    .all(...args) as { id: string }[];
  const lectureRows = db
    .prepare(
      `SELECT lecture_id AS id, MAX(progress_percent) AS percent FROM lecture_progress
        WHERE enrollment_id IN (${OWN_ENROLLMENTS}) GROUP BY lecture_id`,
    )
    .all(...args) as { id: string; percent: number }[];
  const resolutions = db
    .prepare(
      `SELECT r.lecture_id, r.lecture_item_id, r.resolution FROM quiz_attempt_requests r
        WHERE r.student_id = ? AND r.resolution IN ('marked_passed', 'unlocked_next')
          AND r.lecture_id IN (SELECT l.id FROM lectures l JOIN chapters c ON c.id = l.chapter_id WHERE c.course_id = ?)`,
    )
    .all(...args) as { lecture_id: string; lecture_item_id: number | null; resolution: string }[];
  const attempts = db
    .prepare(
      `SELECT s.lecture_item_id AS item_id, a.score_raw AS score FROM exam_attempts a
         JOIN exam_schedules s ON s.id = a.schedule_id
         JOIN lecture_items i ON i.id = s.lecture_item_id
         JOIN lectures l ON l.id = i.lecture_id JOIN chapters c ON c.id = l.chapter_id
        WHERE a.student_id = ? AND c.course_id = ? AND a.status IN ('submitted', 'graded') AND a.score_raw IS NOT NULL
        ORDER BY COALESCE(a.submitted_at, a.started_at), a.id`,
    )
    .all(...args) as { item_id: number; score: number }[];

  const teacherMarks = new Set(marks.map((m) => m.id));
  const manualUnlocks = new Set(unlocks.map((u) => u.id));
  const order = chapters.flatMap((c) => c.lectures.map((l) => l.id));
  for (const r of resolutions) {
    if (r.resolution === 'marked_passed' && r.lecture_item_id !== null) teacherMarks.add(r.lecture_item_id);
    if (r.resolution === 'unlocked_next') {
      const next = order[order.indexOf(r.lecture_id) + 1];
      if (next && order.includes(r.lecture_id)) manualUnlocks.add(next);
    }
  }
  const quizzes = new Map<number, QuizFacts>();
  for (const chapter of chapters) {
    for (const lecture of chapter.lectures) {
      for (const item of lecture.items) {
        if (item.itemType === 'quiz') {
          quizzes.set(item.id, { scores: [], allowed: allowedAttempts(db, studentId, item.id) });
        }
      }
    }
  }
  for (const a of attempts) quizzes.get(a.item_id)?.scores.push(a.score);

  return {
    covered,
    watchedSec: new Map(watched.map((w) => [w.media_id, w.watched])),
    opened: new Set(items.filter((i) => i.opened).map((i) => i.id)),
    lastPage: new Set(items.filter((i) => i.last_page).map((i) => i.id)),
    completed: new Set(items.filter((i) => i.completed).map((i) => i.id)),
    quizzes,
    teacherMarks,
    manualUnlocks,
    startedLectures: new Set(lectureRows.map((l) => l.id)),
    reportedPercent: new Map(lectureRows.map((l) => [l.id, l.percent])),
  };
}

/** Saved video positions of the learner, by media id (the latest report over their enrolments). */
export function videoPositions(db: Db, studentId: string, courseId: string): Map<string, { positionSec: number; completed: boolean }> {
  const rows = db
    .prepare(
      `SELECT media_id, position_sec, completed_at FROM video_progress
        WHERE enrollment_id IN (${OWN_ENROLLMENTS}) ORDER BY updated_at`,
    )
    .all(studentId, courseId) as { media_id: string; position_sec: number; completed_at: string | null }[];
  const result = new Map<string, { positionSec: number; completed: boolean }>();
  for (const row of rows) {
    const earlier = result.get(row.media_id);
    result.set(row.media_id, {
      positionSec: row.position_sec,
      completed: Boolean(row.completed_at) || (earlier?.completed ?? false),
    });
  }
  return result;
}
