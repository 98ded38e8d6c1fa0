// Which lectures and items of a course a learner may open, which count as done, and why the rest
// are locked. Pure functions over rows loaded elsewhere (learning-data.ts), so the learner's
// screens, progress reports and the staff's lock views all decide the same way.
import type { ItemLock, LockReason, Requirement } from '../../../ui/core/contract';

export type ProgressionMode = 'sequential' | 'free';
export type ChapterMode = 'chain' | 'independent';
export type DocumentRule = 'opened' | 'last_page';
export type ScorePolicy = 'best' | 'last';
export type ExhaustedPolicy = 'stay_locked' | 'open_next';

export interface CourseSettings {
  progressionMode: ProgressionMode;
  chapterMode: ChapterMode;
  itemProgression: ProgressionMode;
  requireCompletion: boolean;
  completionVideoPct: number;
  documentRule: DocumentRule;
  quizMinScore: number;
  scorePolicy: ScorePolicy;
  onAttemptsExhausted: ExhaustedPolicy;
}

export const DEFAULT_COURSE_SETTINGS: CourseSettings = {
  progressionMode: 'sequential',
  chapterMode: 'chain',
  itemProgression: 'sequential',
  requireCompletion: true,
  completionVideoPct: 80,
  documentRule: 'opened',
  quizMinScore: 5,
  scorePolicy: 'best',
  onAttemptsExhausted: 'stay_locked',
};

/** A lecture's own rules for the lecture after it (null members follow the course). */
export interface LectureGate {
  gateOff: boolean;
  requireCompletion: boolean | null;
  itemProgression: ProgressionMode | null;
  onAttemptsExhausted: ExhaustedPolicy | null;
}

export type ItemKind = 'video' | 'document' | 'quiz';

export interface ItemDef {
  id: number;
  itemType: ItemKind;
  /** The name shown in lock texts: the item's title, else its media or quiz title, else the kind label. */
  displayTitle: string;
  isRequired: boolean;
  isGate: boolean;
  videoPct: number | null;
  documentRule: DocumentRule | null;
  minScore: number | null;
  mediaId: string | null;
  durationSec: number | null;
  /** Quiz items: the test behind them (null when the quiz lost its test). */
  quizId: string | null;
}

export interface LectureDef {
  id: string;
  title: string;
  gate: LectureGate | null;
  items: ItemDef[];
}

export interface ChapterDef {
  id: string;
  name: string;
  startOpen: boolean | null;
  lectures: LectureDef[];
}

export interface QuizFacts {
  /** Scores (10-point scale) of finished attempts, oldest first. */
  scores: number[];
  /** Attempts the learner may take (the automatic ones plus extra attempts granted by a teacher). */
  allowed: number;
}

/** What the learner has done in the course, gathered over all their enrolments of it. */
export interface LearnerFacts {
  /** Lectures the learner's grants cover; null: every lecture (a course grant). */
  covered: ReadonlySet<string> | null;
  watchedSec: ReadonlyMap<string, number>;
  opened: ReadonlySet<number>;
  lastPage: ReadonlySet<number>;
  /** Items already counted done (kept when the rules are raised later). */
  completed: ReadonlySet<number>;
  quizzes: ReadonlyMap<number, QuizFacts>;
  teacherMarks: ReadonlySet<number>;
  manualUnlocks: ReadonlySet<string>;
  startedLectures: ReadonlySet<string>;
  /** Percent the client last reported per lecture. */
  reportedPercent: ReadonlyMap<string, number>;
}

export const NO_FACTS: LearnerFacts = {
  covered: null,
  watchedSec: new Map(),
  opened: new Set(),
  lastPage: new Set(),
  completed: new Set(),
  quizzes: new Map(),
  teacherMarks: new Set(),
  manualUnlocks: new Set(),
  startedLectures: new Set(),
  reportedPercent: new Map(),
};

/** Attempts a learner takes on their own before a teacher must decide. */
export const DEFAULT_QUIZ_ATTEMPTS = 3;

export type OpenVia = 'chapter_start' | 'first' | 'free' | 'gate' | 'manual' | 'outside_grant' | 'started';

export interface ItemState {
  def: ItemDef;
  open: boolean;
  done: boolean;
  requirements: Requirement[];
  /** The first unmet requirement, the one a lock names. */
  blocking: Requirement | null;
  reason: LockReason | null;
  state: 'done_by_teacher' | 'exhausted' | null;
  attempts: { allowed: number; used: number } | null;
  exhausted: boolean;
  passed: boolean;
}

export interface LectureState {
  def: LectureDef;
  chapterId: string;
  covered: boolean;
  open: boolean;
  via: OpenVia | null;
  reason: LockReason | null;
  completed: boolean;
  progressPercent: number;
  items: ItemState[];
}

export interface CourseState {
  lectures: LectureState[];
  byId: ReadonlyMap<string, LectureState>;
  completedLectures: number;
  totalLectures: number;
  percent: number;
}

function watchPercent(item: ItemDef, facts: LearnerFacts): number {
  const watched = item.mediaId ? (facts.watchedSec.get(item.mediaId) ?? 0) : 0;
  if (!item.durationSec || item.durationSec <= 0) return 0;
  return Math.min(100, Math.floor((watched / item.durationSec) * 100));
}

function quizScore(scores: number[], policy: ScorePolicy): number | null {
  if (scores.length === 0) return null;
  return policy === 'best' ? Math.max(...scores) : (scores[scores.length - 1] ?? null);
}

/** The requirements of one item and whether the learner meets them (before teacher marks). */
export function evaluateItem(item: ItemDef, settings: CourseSettings, facts: LearnerFacts): ItemState {
  const requirements: Requirement[] = [];
  let attempts: ItemState['attempts'] = null;
  let exhausted = false;
  let passed = false;
  const keptDone = facts.completed.has(item.id);
  if (item.itemType === 'video') {
    const target = item.videoPct ?? settings.completionVideoPct;
    const current = watchPercent(item, facts);
    if (item.mediaId) requirements.push({ kind: 'watch', target, current, met: keptDone || current >= target });
    else requirements.push({ kind: 'teacher', met: false });
  } else if (item.itemType === 'document') {
    const rule = item.documentRule ?? settings.documentRule;
    if (!item.mediaId) requirements.push({ kind: 'teacher', met: false });
    else if (rule === 'last_page') requirements.push({ kind: 'last_page', met: keptDone || facts.lastPage.has(item.id) });
    else requirements.push({ kind: 'open', met: keptDone || facts.opened.has(item.id) || facts.lastPage.has(item.id) });
  } else {
    const minScore = item.minScore ?? settings.quizMinScore;
    const quiz = facts.quizzes.get(item.id) ?? { scores: [], allowed: DEFAULT_QUIZ_ATTEMPTS };
    const score = quizScore(quiz.scores, settings.scorePolicy);
    passed = score !== null && score >= minScore;
    const used = quiz.scores.length;
    exhausted = !passed && used >= quiz.allowed;
    attempts = { allowed: quiz.allowed, used };
    requirements.push({ kind: 'pass', minScore, score, met: passed });
    requirements.push({ kind: 'attempts', used, allowed: quiz.allowed, met: !exhausted });
  }
  const teacher = facts.teacherMarks.has(item.id);
  const ownDone = requirements.every((r) => r.kind === 'attempts' || r.met);
  const done = teacher || ownDone;
  // An exhausted quiz names the attempts (waiting for a teacher); otherwise the first unmet one.
  const blocking = done
    ? null
    : exhausted
      ? (requirements.find((r) => r.kind === 'attempts') ?? null)
      : (requirements.find((r) => !r.met) ?? null);
  return {
    def: item,
    open: true,
    done,
    requirements,
    blocking,
    reason: null,
    state: teacher ? 'done_by_teacher' : exhausted ? 'exhausted' : null,
    attempts,
    exhausted,
    passed,
  };
}

function itemReason(lecture: LectureDef, item: ItemState): LockReason {
  return {
    kind: 'item',
    lectureId: lecture.id,
    itemId: item.def.id,
    lectureTitle: lecture.title,
    itemTitle: item.def.displayTitle,
    requirement: item.blocking,
  };
}

function effective<T>(own: T | null | undefined, course: T): T {
  return own === null || own === undefined ? course : own;
}

/**
 * Whether the lecture after `previous` may open by the rules of `previous`, and if not, why.
 * `previous` has been evaluated already (its items and completion).
 */
function gatePasses(previous: LectureState, settings: CourseSettings): { pass: boolean; reason: LockReason | null } {
  const gate = previous.def.gate;
  if (gate?.gateOff) return { pass: true, reason: null };
  const requireCompletion = effective(gate?.requireCompletion, settings.requireCompletion);
  const onExhausted = effective(gate?.onAttemptsExhausted, settings.onAttemptsExhausted);
  // An exhausted gate quiz lets the next lecture open when the rules say so.
  const satisfied = (item: ItemState) => item.done || (item.def.isGate && item.exhausted && onExhausted === 'open_next');
  const pending = requireCompletion
    ? previous.items.filter((item) => item.def.isRequired && !satisfied(item))
    : previous.items.filter((item) => item.def.isGate && !satisfied(item));
  const first = pending[0];
  if (!first) return { pass: true, reason: null };
  if (!previous.open || !first.open) {
    return {
      pass: false,
      reason: { kind: 'previous_lecture', lectureId: previous.def.id, lectureTitle: previous.def.title },
    };
  }
  return { pass: false, reason: itemReason(previous.def, first) };
}

/** The lock object of an item as answers carry it. */
export function itemLock(item: ItemState): ItemLock {
  return {
    open: item.open,
    done: item.done,
    reason: item.open ? null : item.reason,
    requirements: item.requirements,
    state: item.state,
    attempts: item.attempts,
  };
}

/** Evaluates every lecture and item of a course, in order, for one learner. */
export function evaluateCourse(settings: CourseSettings, chapters: ChapterDef[], facts: LearnerFacts): CourseState {
  const lectures: LectureState[] = [];
  const free = settings.progressionMode === 'free';
  let previous: LectureState | null = null;
  for (const [chapterIndex, chapter] of chapters.entries()) {
    for (const [lectureIndex, def] of chapter.lectures.entries()) {
      const covered = facts.covered === null || facts.covered.has(def.id);
      const items = def.items.map((item) => evaluateItem(item, settings, facts));
      let via: OpenVia | null = null;
      let reason: LockReason | null = null;
      const chapterStartsOpen = effective(chapter.startOpen, settings.chapterMode === 'independent');
      if (!covered) via = null;
      else if (free) via = 'free';
      else if (!previous) via = 'first';
      else if (facts.manualUnlocks.has(def.id)) via = 'manual';
      else if (facts.startedLectures.has(def.id)) via = 'started';
      else if (lectureIndex === 0 && chapterIndex > 0 && chapterStartsOpen) via = 'chapter_start';
      else if (!previous.covered) via = 'outside_grant';
      else {
        const gate = gatePasses(previous, settings);
        if (gate.pass) via = 'gate';
        else reason = gate.reason;
      }
      const open = via !== null;
      const itemFree = free || effective(def.gate?.itemProgression, settings.itemProgression) === 'free';
      let blocker: ItemState | null = null;
      for (const item of items) {
        if (!open) {
          item.open = false;
          item.reason = reason;
          continue;
        }
        if (!itemFree && blocker) {
          item.open = false;
          item.reason = itemReason(def, blocker);
        }
        if (item.def.isRequired && !item.done && !blocker) blocker = item;
      }
      const required = items.filter((item) => item.def.isRequired);
      const doneRequired = required.filter((item) => item.done).length;
      const completed = items.length > 0 && doneRequired === required.length;
      const ownPercent = required.length > 0 ? Math.round((doneRequired / required.length) * 100) : completed ? 100 : 0;
      const reported = Math.min(99, facts.reportedPercent.get(def.id) ?? 0);
      const progressPercent = completed ? 100 : Math.min(99, Math.max(ownPercent, reported));
      const state: LectureState = {
        def,
        chapterId: chapter.id,
        covered,
        open,
        via,
        reason,
        completed,
        progressPercent,
        items,
      };
      lectures.push(state);
      previous = state;
    }
  }
  const counted = lectures.filter((l) => l.def.items.length > 0);
  const completedLectures = counted.filter((l) => l.completed).length;
  return {
    lectures,
    byId: new Map(lectures.map((l) => [l.def.id, l])),
    completedLectures,
    totalLectures: counted.length,
    percent: counted.length > 0 ? Math.round((completedLectures / counted.length) * 100) : 0,
  };
}

/** Progress of a set of lectures (a chapter or the whole course). */
export function progressOf(lectures: LectureState[]): { percent: number; completedLectures: number; totalLectures: number } {
  const counted = lectures.filter((l) => l.def.items.length > 0);
  const completedLectures = counted.filter((l) => l.completed).length;
  return {
    percent: counted.length > 0 ? Math.round((completedLectures / counted.length) * 100) : 0,
    completedLectures,
    totalLectures: counted.length,
  };
}

/** Ids of items done in `after` but not in `before` (same course, same learner). */
export function newlyDone(before: CourseState, after: CourseState): number[] {
  const wasDone = new Set(before.lectures.flatMap((l) => l.items.filter((i) => i.done).map((i) => i.def.id)));
  return after.lectures.flatMap((l) => l.items.filter((i) => i.done && !wasDone.has(i.def.id)).map((i) => i.def.id));
}
