import { describe, expect, it } from 'vitest';
import {
  DEFAULT_COURSE_SETTINGS,
  evaluateCourse,
  NO_FACTS,
  type ChapterDef,
  type CourseSettings,
  type ItemDef,
  type LearnerFacts,
  type LectureDef,
} from '../src/services/lock-engine';

function item(id: number, itemType: ItemDef['itemType'], extra: Partial<ItemDef> = {}): ItemDef {
  return {
    id,
    itemType,
    displayTitle: `Mục ${id}`,
    isRequired: true,
    isGate: itemType === 'quiz',
    videoPct: null,
    documentRule: null,
    minScore: null,
    mediaId: itemType === 'quiz' ? null : `m${id}`,
    durationSec: itemType === 'video' ? 100 : null,
    quizId: itemType === 'quiz' ? `t${id}` : null,
    ...extra,
  };
}

const lecture = (id: string, items: ItemDef[], gate: LectureDef['gate'] = null): LectureDef => ({ id, title: `Bài ${id}`, gate, items });

/** Two chapters: l1 (video 1, document 2), l2 (quiz 3) | l3 (document 4), l4 (video 5). */
function course(overrides: { l1?: Partial<LectureDef>; l2?: Partial<LectureDef>; ch2?: Partial<ChapterDef> } = {}): ChapterDef[] {
  return [
    {
      id: 'c1',
      name: 'Chương 1',
      startOpen: null,
      lectures: [
        { ...lecture('l1', [item(1, 'video'), item(2, 'document')]), ...overrides.l1 },
        { ...lecture('l2', [item(3, 'quiz')]), ...overrides.l2 },
      ],
    },
    {
      id: 'c2',
      name: 'Chương 2',
      startOpen: null,
      lectures: [lecture('l3', [item(4, 'document')]), lecture('l4', [item(5, 'video')])],
      ...overrides.ch2,
    },
  ];
}

const facts = (partial: Partial<LearnerFacts> = {}): LearnerFacts => ({ ...NO_FACTS, ...partial });
const settings = (partial: Partial<CourseSettings> = {}): CourseSettings => ({ ...DEFAULT_COURSE_SETTINGS, ...partial });

/** Everything of l1 and l2 done: the video watched, the document opened, the quiz passed. */
const firstChapterDone: Partial<LearnerFacts> = {
  watchedSec: new Map([['m1', 100]]),
  opened: new Set([2]),
  quizzes: new Map([[3, { scores: [7], allowed: 3 }]]),
};

function lectures(state: ReturnType<typeof evaluateCourse>) {
  return Object.fromEntries(state.lectures.map((l) => [l.def.id, { open: l.open, via: l.via, completed: l.completed }]));
}

describe('sequential lectures', () => {
  it('opens only the first lecture for a new learner and names what to study', () => {
    const state = evaluateCourse(settings(), course(), facts());
    expect(lectures(state)).toEqual({
      l1: { open: true, via: 'first', completed: false },
      l2: { open: false, via: null, completed: false },
      l3: { open: false, via: null, completed: false },
      l4: { open: false, via: null, completed: false },
    });
    expect(state.byId.get('l2')?.reason).toEqual({
      kind: 'item',
      lectureId: 'l1',
      itemId: 1,
      lectureTitle: 'Bài l1',
      itemTitle: 'Mục 1',
      requirement: { kind: 'watch', target: 80, current: 0, met: false },
    });
    // A lecture behind a locked one points at the previous lecture as a whole.
    expect(state.byId.get('l3')?.reason).toEqual({ kind: 'previous_lecture', lectureId: 'l2', lectureTitle: 'Bài l2' });
  });

  it('carries across chapters: the next chapter opens when the last lecture before it is completed', () => {
    const state = evaluateCourse(settings(), course(), facts(firstChapterDone));
    expect(lectures(state)).toMatchObject({
      l1: { completed: true },
      l2: { open: true, via: 'gate', completed: true },
      l3: { open: true, via: 'gate', completed: false },
      l4: { open: false },
    });
    expect(state).toMatchObject({ completedLectures: 2, totalLectures: 4, percent: 50 });
  });

  it.each([
    ['chain mode, no override', 'chain', null, false],
    ['independent mode, no override', 'independent', null, true],
    ['chain mode, chapter always open', 'chain', true, true],
    ['independent mode, chapter waits', 'independent', false, false],
  ] as const)('starts a later chapter by its rule: %s', (_case, chapterMode, startOpen, open) => {
    const state = evaluateCourse(settings({ chapterMode }), course({ ch2: { startOpen } }), facts());
    expect(state.byId.get('l3')).toMatchObject({ open, via: open ? 'chapter_start' : null });
    // Inside the chapter the order still holds.
    expect(state.byId.get('l4')?.open).toBe(false);
  });

  it('opens everything, items included, in free mode', () => {
    const state = evaluateCourse(settings({ progressionMode: 'free' }), course(), facts());
    expect(state.lectures.every((l) => l.open && l.via === 'free' && l.items.every((i) => i.open))).toBe(true);
  });

  it('opens a lecture a teacher unlocked, and one the learner already started', () => {
    const state = evaluateCourse(settings(), course(), facts({ manualUnlocks: new Set(['l3']), startedLectures: new Set(['l4']) }));
    expect(lectures(state)).toMatchObject({ l3: { open: true, via: 'manual' }, l4: { open: true, via: 'started' } });
  });

  it('locks lectures outside the grants without a reason, and does not hold back a lecture behind one', () => {
    const state = evaluateCourse(settings(), course(), facts({ covered: new Set(['l3', 'l4']) }));
    expect(state.byId.get('l1')).toMatchObject({ open: false, reason: null, covered: false });
    expect(state.byId.get('l3')).toMatchObject({ open: true, via: 'outside_grant' });
    expect(state.byId.get('l4')?.open).toBe(false);
  });
});

describe('item requirements', () => {
  const single = (def: ItemDef, learner: Partial<LearnerFacts>, course: Partial<CourseSettings> = {}) => {
    const state = evaluateCourse(settings(course), [{ id: 'c', name: 'C', startOpen: null, lectures: [lecture('l', [def])] }], facts(learner));
    const only = state.lectures[0]?.items[0];
    if (!only) throw new Error('no item');
    return only;
  };

  it.each([
    ['a video below the course share', item(1, 'video'), { watchedSec: new Map([['m1', 79]]) }, {}, false, { kind: 'watch', target: 80, current: 79 }],
    ['a video at the course share', item(1, 'video'), { watchedSec: new Map([['m1', 80]]) }, {}, true, { kind: 'watch', current: 80 }],
    ['a video at its own lower share', item(1, 'video', { videoPct: 50 }), { watchedSec: new Map([['m1', 50]]) }, {}, true, { target: 50 }],
    ['a video counted done before the share was raised', item(1, 'video'), { watchedSec: new Map([['m1', 10]]), completed: new Set([1]) }, {}, true, { current: 10 }],
    ['a document opened, rule "opened"', item(2, 'document'), { opened: new Set([2]) }, {}, true, { kind: 'open' }],
    ['a document opened, rule "last page"', item(2, 'document'), { opened: new Set([2]) }, { documentRule: 'last_page' }, false, { kind: 'last_page' }],
    ['a document read to the end, own rule "last page"', item(2, 'document', { documentRule: 'last_page' }), { lastPage: new Set([2]) }, {}, true, { kind: 'last_page' }],
    ['a document without its file', item(2, 'document', { mediaId: null }), {}, {}, false, { kind: 'teacher' }],
    ['a quiz, best score passes', item(3, 'quiz'), { quizzes: new Map([[3, { scores: [6, 4], allowed: 3 }]]) }, {}, true, { kind: 'pass', minScore: 5, score: 6 }],
    ['a quiz, last score fails', item(3, 'quiz'), { quizzes: new Map([[3, { scores: [6, 4], allowed: 3 }]]) }, { scorePolicy: 'last' }, false, { kind: 'pass', score: 4 }],
    ['a quiz below its own minimum', item(3, 'quiz', { minScore: 7.5 }), { quizzes: new Map([[3, { scores: [7], allowed: 3 }]]) }, {}, false, { minScore: 7.5, score: 7 }],
    ['a quiz not taken', item(3, 'quiz'), {}, {}, false, { kind: 'pass', score: null }],
  ] as const)('%s', (_case, def, learner, rules, done, requirement) => {
    const result = single(def, learner, rules);
    expect(result.done).toBe(done);
    expect(result.requirements[0]).toMatchObject({ ...requirement, met: done });
  });

  it('reports a quiz whose attempts are used up as exhausted, waiting for a teacher', () => {
    const result = single(item(3, 'quiz'), { quizzes: new Map([[3, { scores: [2, 3, 4], allowed: 3 }]]) });
    expect(result).toMatchObject({ done: false, exhausted: true, state: 'exhausted', attempts: { allowed: 3, used: 3 } });
    expect(result.blocking).toEqual({ kind: 'attempts', used: 3, allowed: 3, met: false });
  });

  it('counts a teacher mark as done whatever the requirements say', () => {
    const result = single(item(1, 'video'), { teacherMarks: new Set([1]) });
    expect(result).toMatchObject({ done: true, state: 'done_by_teacher' });
    expect(result.requirements[0]?.met).toBe(false);
  });
});

describe('items inside a lecture', () => {
  it('opens the items after a required one only once it is done, unless the lecture lets items run free', () => {
    const sequential = evaluateCourse(settings(), course(), facts());
    expect(sequential.byId.get('l1')?.items.map((i) => i.open)).toEqual([true, false]);
    expect(sequential.byId.get('l1')?.items[1]?.reason).toMatchObject({ kind: 'item', itemId: 1 });
    const free = evaluateCourse(
      settings(),
      course({ l1: { gate: { gateOff: false, requireCompletion: null, itemProgression: 'free', onAttemptsExhausted: null } } }),
      facts(),
    );
    expect(free.byId.get('l1')?.items.map((i) => i.open)).toEqual([true, true]);
  });

  it('lets an optional item neither block nor count toward completion', () => {
    const optionalVideo = { l1: { items: [item(1, 'video', { isRequired: false }), item(2, 'document')] } };
    const state = evaluateCourse(settings(), course(optionalVideo), facts({ opened: new Set([2]) }));
    expect(state.byId.get('l1')).toMatchObject({ completed: true, progressPercent: 100 });
    expect(state.byId.get('l1')?.items.map((i) => i.open)).toEqual([true, true]);
  });
});

describe('gates of the next lecture', () => {
  const exhaustedQuiz: Partial<LearnerFacts> = {
    watchedSec: new Map([['m1', 100]]),
    opened: new Set([2]),
    quizzes: new Map([[3, { scores: [1, 2, 3], allowed: 3 }]]),
  };

  it('holds the next lecture after an exhausted gate quiz, or opens it when the rules say so', () => {
    const held = evaluateCourse(settings(), course(), facts(exhaustedQuiz));
    expect(held.byId.get('l3')).toMatchObject({
      open: false,
      reason: { kind: 'item', itemId: 3, requirement: { kind: 'attempts', met: false } },
    });
    const opened = evaluateCourse(settings({ onAttemptsExhausted: 'open_next' }), course(), facts(exhaustedQuiz));
    expect(opened.byId.get('l3')).toMatchObject({ open: true, via: 'gate' });
    expect(opened.byId.get('l2')?.completed).toBe(false);
  });

  it('asks only for the gate quiz when completion is not required', () => {
    const quizOnly = {
      l1: { items: [item(1, 'video'), item(6, 'quiz')] },
    };
    const learner = facts({ quizzes: new Map([[6, { scores: [9], allowed: 3 }]]) });
    const strict = evaluateCourse(settings(), course(quizOnly), learner);
    expect(strict.byId.get('l2')?.open).toBe(false);
    const loose = evaluateCourse(settings({ requireCompletion: false, itemProgression: 'free' }), course(quizOnly), learner);
    expect(loose.byId.get('l2')).toMatchObject({ open: true, via: 'gate' });
    expect(loose.byId.get('l1')?.completed).toBe(false);
  });

  it('opens the next lecture at once behind a lecture whose gate is off', () => {
    const gateOff = { l1: { gate: { gateOff: true, requireCompletion: null, itemProgression: null, onAttemptsExhausted: null } } };
    expect(evaluateCourse(settings(), course(gateOff), facts()).byId.get('l2')).toMatchObject({ open: true, via: 'gate' });
  });
});
