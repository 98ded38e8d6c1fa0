// Lecture quizzes: the learner asks for an attempt window; the first requests are approved at
// once (a one-day window and an exam schedule to take it), later ones wait for the owner.
import type { QuizAccess } from '../../../ui/core/contract';
import { conflict, notFound } from '../http/errors';
import { newId } from '../security/tokens';
import type { AppContext } from './context';
import type { LearnerCourse } from './learning-access';
import type { ItemInfo, LectureInfo } from './learning-data';
import type { ItemState } from './lock-engine';

/** Requests approved without the owner. */
export const AUTO_APPROVE_LIMIT = 3;
export const QUIZ_WINDOW_SEC = 24 * 60 * 60;

export const quizMessages = {
  noQuiz: 'This lecture has no quiz',
  pending: 'A quiz request is already open',
  passed: 'Quiz already passed',
  cooldown: 'Please wait before requesting again',
  locked: 'This lecture is locked',
  testMissing: 'Test not found',
} as const;

export interface QuizRequestRow {
  id: string;
  lecture_id: string;
  lecture_item_id: number | null;
  schedule_id: string | null;
  attempt_no: number;
  auto_approved: number;
  student_note: string | null;
  status: 'awaiting_owner' | 'window_open' | 'completed' | 'denied' | 'expired';
  resolution: 'extra_attempt' | 'marked_passed' | 'unlocked_next' | 'denied' | null;
  resolver_note: string | null;
  window_end: string | null;
  cooldown_until: string | null;
  created_at: string;
}

/** The quiz of a lecture: its gate quiz, else its first quiz. */
export function lectureQuiz(lecture: LectureInfo): ItemInfo | undefined {
  return lecture.items.find((i) => i.itemType === 'quiz' && i.isGate) ?? lecture.items.find((i) => i.itemType === 'quiz');
}

export function requestsOf(ctx: AppContext, studentId: string, lectureId: string): QuizRequestRow[] {
  return ctx.db
    .prepare(
      `SELECT id, lecture_id, lecture_item_id, schedule_id, attempt_no, auto_approved, student_note, status, resolution,
              resolver_note, window_end, cooldown_until, created_at
         FROM quiz_attempt_requests WHERE student_id = ? AND lecture_id = ?
        ORDER BY attempt_no DESC, created_at DESC`,
    )
    .all(studentId, lectureId) as QuizRequestRow[];
}

/** The status a request has now: an open window ends with an attempt taken (completed) or with time (expired). */
function currentStatus(ctx: AppContext, studentId: string, row: QuizRequestRow, now: string): QuizRequestRow['status'] {
  if (row.status !== 'window_open') return row.status;
  if (row.schedule_id) {
    const taken = ctx.db
      .prepare(
        "SELECT COUNT(*) AS n FROM exam_attempts WHERE schedule_id = ? AND student_id = ? AND status IN ('submitted', 'graded')",
      )
      .get(row.schedule_id, studentId) as { n: number };
    if (taken.n > 0) return 'completed';
  }
  if (row.window_end !== null && row.window_end <= now) return 'expired';
  return 'window_open';
}

function durationOf(ctx: AppContext, scheduleId: string | null, item: ItemInfo): number | null {
  if (scheduleId) {
    const row = ctx.db.prepare('SELECT duration_min FROM exam_schedules WHERE id = ?').get(scheduleId) as
      | { duration_min: number | null }
      | undefined;
    if (row) return row.duration_min;
  }
  return item.durationMin;
}

/** What the quiz panel shows for one learner and lecture. */
export function quizAccess(
  ctx: AppContext,
  studentId: string,
  learner: LearnerCourse,
  lecture: LectureInfo,
): { access: QuizAccess; blocked: string | null } {
  const item = lectureQuiz(lecture);
  if (!item) throw notFound(quizMessages.noQuiz);
  const lectureState = learner.state.byId.get(lecture.id);
  const itemState: ItemState | undefined = lectureState?.items.find((i) => i.def.id === item.id);
  const requests = requestsOf(ctx, studentId, lecture.id);
  const latest = requests[0];
  const now = ctx.nowIso();
  const status = latest ? currentStatus(ctx, studentId, latest, now) : null;
  const cooling = latest?.cooldown_until && latest.cooldown_until > now ? latest.cooldown_until : null;
  const reason =
    status === 'window_open' ? 'window_open' : status === 'awaiting_owner' ? 'awaiting_owner' : cooling ? 'cooldown' : null;
  let canRequestReason: string | null = null;
  if (!lectureState?.open || !itemState?.open) canRequestReason = quizMessages.locked;
  else if (itemState.done) canRequestReason = quizMessages.passed;
  else if (status === 'window_open' || status === 'awaiting_owner') canRequestReason = quizMessages.pending;
  else if (cooling) canRequestReason = quizMessages.cooldown;
  const access: QuizAccess = {
    status,
    reason,
    windowEnd: status === 'window_open' ? latest?.window_end ?? null : null,
    cooldownUntil: cooling,
    scheduleId: latest?.schedule_id ?? null,
    durationMin: durationOf(ctx, latest?.schedule_id ?? null, item),
    quizTitle: item.quizTitle ?? item.displayTitle,
    studentNote: latest?.student_note ?? null,
    resolverNote: latest?.resolver_note ?? null,
    resolution: latest?.resolution === 'extra_attempt' ? null : (latest?.resolution ?? null),
    canRequest: canRequestReason === null,
    attemptNo: requests.length,
    autoApproveLimit: AUTO_APPROVE_LIMIT,
  };
  return { access, blocked: canRequestReason };
}

export interface CreatedQuizRequest {
  id: string;
  status: 'window_open' | 'awaiting_owner';
  attemptNo: number;
  autoApproved: boolean;
  windowEnd: string | null;
  scheduleId: string | null;
}

/** Files a request; approved at once while the learner is within the automatic limit. */
export function createQuizRequest(
  ctx: AppContext,
  studentId: string,
  learner: LearnerCourse,
  lecture: LectureInfo,
  note: string | undefined,
): CreatedQuizRequest {
  const { access, blocked } = quizAccess(ctx, studentId, learner, lecture);
  if (blocked) throw conflict(blocked);
  const item = lectureQuiz(lecture);
  if (!item?.quizId) throw notFound(quizMessages.noQuiz);
  const test = ctx.db.prepare('SELECT id FROM tests WHERE id = ?').get(item.quizId);
  if (!test) throw notFound(quizMessages.testMissing);
  const attemptNo = access.attemptNo + 1;
  const exhausted = learner.state.byId.get(lecture.id)?.items.find((i) => i.def.id === item.id)?.exhausted ?? false;
  const autoApproved = attemptNo <= AUTO_APPROVE_LIMIT;
  const now = ctx.clock.now();
  const nowIso = now.toISOString();
  const id = newId();
  let scheduleId: string | null = null;
  let windowEnd: string | null = null;
  ctx.db.transaction(() => {
    if (autoApproved) {
      scheduleId = newId();
      windowEnd = new Date(now.getTime() + QUIZ_WINDOW_SEC * 1000).toISOString();
      const minScore = item.minScore ?? learner.settings.quizMinScore;
      ctx.db
        .prepare(
          `INSERT INTO exam_schedules (id, org_id, test_id, type, attempt_limit, is_public, start_at, end_at, duration_min,
                                       pass_score, course_id, student_id, lecture_item_id, created_at, updated_at)
           VALUES (?, ?, ?, 'in_course', 1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(scheduleId, learner.course.org_id, item.quizId, nowIso, windowEnd, item.durationMin, minScore, learner.course.id,
          studentId, item.id, nowIso, nowIso);
    }
    ctx.db
      .prepare(
        `INSERT INTO quiz_attempt_requests (id, org_id, student_id, lecture_id, lecture_item_id, schedule_id, attempt_no,
                                            auto_approved, trigger, student_note, status, window_end, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(id, learner.course.org_id, studentId, lecture.id, item.id, scheduleId, attemptNo, autoApproved ? 1 : 0,
        exhausted ? 'gate_exhausted' : 'student_request', note ?? null, autoApproved ? 'window_open' : 'awaiting_owner', windowEnd, nowIso);
  })();
  return {
    id,
    status: autoApproved ? 'window_open' : 'awaiting_owner',
    attemptNo,
    autoApproved,
    windowEnd,
    scheduleId,
  };
}
