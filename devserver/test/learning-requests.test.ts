import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { learnerCurriculumSchema, learnerEnrollmentListSchema, learnerLectureSchema, quizAccessSchema } from '../../ui/core/contract';
import { buildServer } from '../src/app';
import { localDateAfter } from '../src/services/learning-data';
import { call, DEMO_PASSWORD, ManualClock, startServer, type TestServer } from './helpers';
import { courseId, dataOf, enrollmentId, itemIds, LEARNER_EMAIL, learnerToken, lectureId } from './learning-flows';

describe('quiz attempt requests', () => {
  let server: TestServer;
  let learner: string;
  beforeAll(async () => {
    // The windows run for days here, so the token must outlive them.
    server = await startServer({ settings: { accessTokenTtlSec: 10 * 24 * 60 * 60 } });
    learner = await learnerToken(server);
  });
  afterAll(async () => {
    await server.close();
  });

  const lecture = lectureId('quizzes.none');
  const request = (body: unknown, token = learner) => call(server, 'POST', '/quiz-attempt-requests', { token, body });
  const access = async () =>
    quizAccessSchema.parse(dataOf(await call(server, 'GET', `/me/lectures/${lecture}/quiz-access`, { token: learner })));

  it('approves the first requests at once with a one-day window, then waits for the owner', async () => {
    const first = await request({ lectureId: lecture, note: 'Em xin làm bài.' });
    expect(first.status).toBe(201);
    const opened = first.body.data as { status: string; windowEnd: string; scheduleId: string; attemptNo: number };
    expect(opened).toMatchObject({ status: 'window_open', attemptNo: 1, autoApproved: true });
    expect(Date.parse(opened.windowEnd) - server.clock.now().getTime()).toBe(24 * 60 * 60 * 1000);
    const schedule = server.app.appContext.db.prepare('SELECT end_at, student_id FROM exam_schedules WHERE id = ?').get(opened.scheduleId);
    expect(schedule).toMatchObject({ end_at: opened.windowEnd });
    expect(await access()).toMatchObject({ status: 'window_open', scheduleId: opened.scheduleId, canRequest: false, studentNote: 'Em xin làm bài.' });
    expect((await request({ lectureId: lecture })).status).toBe(409);

    for (const attemptNo of [2, 3]) {
      server.clock.advance(25 * 60 * 60);
      expect(await access()).toMatchObject({ status: 'expired', canRequest: true });
      expect((await request({ lectureId: lecture })).body.data).toMatchObject({ status: 'window_open', attemptNo });
    }
    server.clock.advance(25 * 60 * 60);
    const fourth = await request({ lectureId: lecture });
    expect(fourth.body.data).toMatchObject({ status: 'awaiting_owner', attemptNo: 4, autoApproved: false, windowEnd: null, scheduleId: null });
    expect(await access()).toMatchObject({ status: 'awaiting_owner', reason: 'awaiting_owner', canRequest: false, attemptNo: 4, autoApproveLimit: 3 });
  });

  it('refuses a blank note, a locked lecture and a lecture without a quiz', async () => {
    expect((await request({ lectureId: lecture, note: '   ' })).status).toBe(422);
    const other = await learnerToken(server, 'hv.an@veltrane.test');
    expect((await request({ lectureId: lectureId('basics.l3') }, other)).body.code).toBe('CONTENT_LOCKED');
    expect((await request({ lectureId: lectureId('basics.l1') }, other)).status).toBe(404);
  });
});

describe('seeded dates', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-learning-'));
  const dbPath = path.join(dir, 'demo.sqlite');
  afterAll(() => {
    fs.rmSync(dir, { recursive: true, force: true });
  });

  async function startAt(clock: ManualClock) {
    const app = await buildServer({ dbPath, port: 0, devRoutes: true, seed: { demoPassword: DEMO_PASSWORD }, clock });
    const address = app.server.address();
    if (!address || typeof address === 'string') throw new Error('not listening');
    return { app, origin: `http://127.0.0.1:${address.port}`, clock, close: () => app.close() } satisfies TestServer;
  }

  it('re-anchors grants and quiz windows to the day of every start, putting changed states back', async () => {
    const clock = new ManualClock();
    const first = await startAt(clock);
    first.app.appContext.db.prepare("UPDATE enrollments SET status = 'revoked' WHERE id = ?").run(enrollmentId('embed-today'));
    await first.close();

    clock.advance(40 * 24 * 60 * 60);
    const later = await startAt(clock);
    try {
      const token = await learnerToken(later);
      const grants = learnerEnrollmentListSchema.parse(dataOf(await call(later, 'GET', '/me/enrollments?limit=100', { token })));
      const grant = (name: Parameters<typeof courseId>[0]) => grants.find((g) => g.courseId === courseId(name));
      const now = clock.now();
      expect(grant('embed')).toMatchObject({ status: 'active', termEnd: localDateAfter(now, 0) });
      expect(grant('python')).toMatchObject({ termStart: localDateAfter(now, 7) });
      expect(grant('pcb')).toMatchObject({ status: 'expired', termEnd: localDateAfter(now, -10) });
      const window = quizAccessSchema.parse(
        dataOf(await call(later, 'GET', `/me/lectures/${lectureId('quizzes.window')}/quiz-access`, { token })),
      );
      expect(window.status).toBe('window_open');
      expect(Date.parse(window.windowEnd ?? '')).toBeGreaterThan(now.getTime());
    } finally {
      await later.close();
    }
  });
});

describe('development helpers', () => {
  let server: TestServer;
  let learner: string;
  beforeAll(async () => {
    server = await startServer();
    learner = await learnerToken(server);
  });
  afterAll(async () => {
    await server.close();
  });

  const locks = async () =>
    learnerCurriculumSchema
      .parse(dataOf(await call(server, 'GET', `/me/courses/${courseId('basics')}`, { token: learner })))
      .chapters.flatMap((c) => c.lectures.map((l) => (l.locked ? 'locked' : l.completed ? 'completed' : 'open')));

  it('resets a course, then marks items done by the learner or by a teacher', async () => {
    expect((await call(server, 'POST', '/dev/learning/reset', { body: { email: LEARNER_EMAIL, courseId: courseId('basics') } })).status).toBe(200);
    expect(await locks()).toEqual(['open', 'locked', 'locked', 'locked', 'locked', 'locked']);
    const [clip, summary] = itemIds(server, 'basics.l1');
    await call(server, 'POST', '/dev/learning/item-done', { body: { email: LEARNER_EMAIL, itemId: clip } });
    await call(server, 'POST', '/dev/learning/item-done', { body: { email: LEARNER_EMAIL, itemId: summary, by: 'teacher' } });
    expect((await locks()).slice(0, 3)).toEqual(['completed', 'open', 'locked']);
    const lecture = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('basics')}/lectures/${lectureId('basics.l1')}`, { token: learner })),
    );
    expect(lecture.items.map((i) => i.lock?.state ?? null)).toEqual([null, 'done_by_teacher']);
  });

  it('fills the catalogue to a size and back', async () => {
    const size = async () => ((await call(server, 'GET', '/catalog/courses?limit=200', { token: learner })).body.data as unknown[]).length;
    const base = await size();
    await call(server, 'POST', '/dev/learning/catalog-fill', { body: { count: 90 } });
    expect(await size()).toBe(base + 90);
    await call(server, 'POST', '/dev/learning/catalog-fill', { body: { count: 0 } });
    expect(await size()).toBe(base);
  });

  it.each([
    [{ state: 'cooldown', scores: [1, 2, 3] }, { status: 'denied', reason: 'cooldown', canRequest: false }, 'exhausted'],
    [{ state: 'window_open', scores: [] }, { status: 'window_open', reason: 'window_open', attemptNo: 1 }, null],
    [{ state: 'expired', scores: [4] }, { status: 'expired', canRequest: true, attemptNo: 2 }, null],
    [{ state: 'none', scores: [9] }, { status: 'completed', canRequest: false }, null],
  ])('pins the quiz state %j', async (pin, access, lockState) => {
    const lecture = lectureId('quizzes.none');
    const pinned = await call(server, 'POST', '/dev/learning/quiz-state', { body: { email: LEARNER_EMAIL, lectureId: lecture, ...pin } });
    expect(pinned.status).toBe(200);
    const answer = quizAccessSchema.parse(dataOf(await call(server, 'GET', `/me/lectures/${lecture}/quiz-access`, { token: learner })));
    expect(answer).toMatchObject(access);
    const page = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('quizzes')}/lectures/${lecture}`, { token: learner })),
    );
    expect(page.items[0]?.lock?.state ?? null).toBe(lockState);
  });
});
