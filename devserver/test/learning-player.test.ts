import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  COURSE_ACCESS_MESSAGES,
  courseProgressListSchema,
  learnerCurriculumSchema,
  learnerEnrollmentListSchema,
  learnerLectureSchema,
  quizAccessSchema,
  videoProgressAnswerSchema,
} from '../../ui/core/contract';
import { call, startServer, type TestServer } from './helpers';
import { courseId, dataOf, enrollmentId, itemIds, learnerToken, lectureId, workspaceToken } from './learning-flows';

let server: TestServer;
let learner: string;
beforeAll(async () => {
  server = await startServer();
  learner = await learnerToken(server);
});
afterAll(async () => {
  await server.close();
});

const curriculum = async (name: Parameters<typeof courseId>[0], token = learner) =>
  learnerCurriculumSchema.parse(dataOf(await call(server, 'GET', `/me/courses/${courseId(name)}`, { token })));
const lectureLocks = async (name: Parameters<typeof courseId>[0]) =>
  (await curriculum(name)).chapters.flatMap((c) => c.lectures.map((l) => [l.title, l.locked ? 'locked' : l.completed ? 'completed' : 'open']));

describe('access to a course', () => {
  it.each([
    ['python', 'Course has not started yet'],
    ['closed', 'Course is not published'],
    ['removed', 'Course no longer exists'],
    ['pcb', 'Course access has expired'],
    ['sensors', 'Course access is no longer valid'],
  ] as const)('refuses the %s grant with "%s"', async (name, message) => {
    expect(COURSE_ACCESS_MESSAGES).toContain(message);
    const result = await call(server, 'GET', `/me/courses/${courseId(name)}`, { token: learner });
    expect(result).toMatchObject({ status: 403, body: { message } });
  });

  it('opens a course through the open grant of a duplicate pair, with that grant’s term', async () => {
    const grants = learnerEnrollmentListSchema
      .parse(dataOf(await call(server, 'GET', '/me/enrollments?resourceType=course&limit=100', { token: learner })))
      .filter((g) => g.courseId === courseId('basics'));
    expect(grants.map((g) => g.status)).toEqual(['active', 'expired']);
    const course = (await curriculum('basics')).course;
    expect(course.termEnd).toBe(grants[0]?.termEnd);
    expect(course.progress).toEqual({ percent: 17, completedLectures: 1, totalLectures: 6 });
  });

  it('writes the course status on every grant: published, closed or null once removed', async () => {
    const grants = learnerEnrollmentListSchema.parse(dataOf(await call(server, 'GET', '/me/enrollments?limit=100', { token: learner })));
    const statusOf = (name: Parameters<typeof courseId>[0]) => grants.find((g) => g.courseId === courseId(name))?.courseStatus;
    expect(grants.every((g) => 'courseStatus' in g)).toBe(true);
    expect([statusOf('basics'), statusOf('closed'), statusOf('removed')]).toEqual(['published', 'draft', null]);
    const kinds = await Promise.all(
      ['chapter', 'lecture'].map(async (type) =>
        learnerEnrollmentListSchema
          .parse(dataOf(await call(server, 'GET', `/me/enrollments?resourceType=${type}&limit=200`, { token: learner })))
          .map((g) => [g.resourceType, g.resourceTitle]),
      ),
    );
    expect(kinds).toEqual([[['chapter', 'Verilog căn bản']], [['lecture', 'Định lý lấy mẫu']]]);
  });

  it('opens only the granted chapter or lecture of a course held in parts', async () => {
    expect(await lectureLocks('paid')).toEqual([
      ['Module và cổng', 'open'],
      ['Mạch tổ hợp trong Verilog', 'locked'],
      ['Flip-flop và thanh ghi', 'locked'],
      ['Máy trạng thái hữu hạn', 'locked'],
    ]);
    const signal = await curriculum('signal');
    expect(signal.chapters[1]?.lectures[0]).toMatchObject({ locked: true, lockReason: null });
    // The lecture page names the grant that gives access, here the chapter's.
    const page = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('paid')}/lectures/${lectureId('paid.l1')}`, { token: learner })),
    );
    expect(page.enrollment?.id).toBe(enrollmentId('paid-chapter'));
    const outside = await call(server, 'GET', `/me/courses/${courseId('paid')}/lectures/${lectureId('paid.l3')}`, { token: learner });
    expect(outside.body.code).toBe('CONTENT_LOCKED');
  });

  it('reads the progress of every course the learner holds', async () => {
    const progress = courseProgressListSchema.parse(dataOf(await call(server, 'GET', '/me/progress', { token: learner })));
    const of = (name: Parameters<typeof courseId>[0]) => progress.find((p) => p.courseId === courseId(name));
    expect(of('math')).toEqual({ courseId: courseId('math'), percent: 100, completedLectures: 2, totalLectures: 2 });
    expect(of('internal')).toMatchObject({ percent: 0, completedLectures: 0 });
    expect(of('removed')).toBeUndefined();
  });
});

describe('lecture page', () => {
  it('answers a locked lecture with CONTENT_LOCKED', async () => {
    const result = await call(server, 'GET', `/me/courses/${courseId('basics')}/lectures/${lectureId('basics.l4')}`, { token: learner });
    expect(result).toMatchObject({ status: 403, body: { code: 'CONTENT_LOCKED', error: 'ContentLockedError' } });
  });

  it('gives the open lecture with its enrolment, media and the locks of its items', async () => {
    const lecture = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('basics')}/lectures/${lectureId('basics.l2')}`, { token: learner })),
    );
    expect(lecture).toMatchObject({
      course: { name: 'Điện tử cơ bản' },
      chapter: { name: 'Linh kiện cơ bản' },
      lecture: { title: 'Diode và transistor', completed: false, progressPercent: 50 },
      enrollment: { id: enrollmentId('basics-open') },
    });
    expect(lecture.items).toMatchObject([
      {
        itemType: 'video',
        mediaDurationSec: 20,
        positionSec: 0,
        videoCompleted: true,
        lock: { open: true, done: true },
      },
      { itemType: 'document', mediaPages: 5, lock: { open: true, done: false, requirements: [{ kind: 'last_page', met: false }] } },
    ]);
    expect(lecture.items[0]?.mediaThumbnailUrl).toMatch(/^https?:\/\/.+\/thumb\.jpg$/);
  });
});

describe('progress reports', () => {
  const post = (path: string, body: unknown, token = learner) =>
    call(server, 'POST', `/enrollments/${enrollmentId('basics-open')}${path}`, { token, body });

  it('refuses the enrolment of another student, and staff', async () => {
    const other = await learnerToken(server, 'hv.an@veltrane.test');
    const teacher = await workspaceToken(server, 'gv.sua@veltrane.test');
    for (const token of [other, teacher]) {
      const result = await post('/lecture-progress', { lectureId: lectureId('basics.l1') }, token);
      expect(result.status).toBe(403);
    }
    expect((await call(server, 'POST', `/enrollments/${enrollmentId('an-basics')}/lecture-progress`, { token: learner, body: { lectureId: lectureId('basics.l1') } })).status).toBe(403);
    expect((await post('/lecture-progress', { lectureId: lectureId('basics.l4') })).body.code).toBe('CONTENT_LOCKED');
  });

  it('refuses reports on an ended grant with its access message', async () => {
    const result = await call(server, 'POST', `/enrollments/${enrollmentId('basics-ended')}/lecture-progress`, {
      token: learner,
      body: { lectureId: lectureId('basics.l1') },
    });
    expect(result).toMatchObject({ status: 403, body: { message: 'Course access has expired' } });
  });

  it('opens the next lecture once the slides are read to the last page, then counts the video done at its share', async () => {
    const [, slides] = itemIds(server, 'basics.l2');
    expect((await post('/item-progress', { lectureItemId: slides, event: 'opened' })).body.data).toEqual({ completedItemIds: [] });
    expect((await lectureLocks('basics')).slice(1, 3)).toEqual([
      ['Diode và transistor', 'open'],
      ['Cổng logic', 'locked'],
    ]);
    expect((await post('/item-progress', { lectureItemId: String(slides), event: 'last_page' })).body.data).toEqual({ completedItemIds: [slides] });
    expect((await lectureLocks('basics')).slice(1, 3)).toEqual([
      ['Diode và transistor', 'completed'],
      ['Cổng logic', 'open'],
    ]);

    const [video, quiz] = itemIds(server, 'basics.l3');
    const mediaId = (server.app.appContext.db.prepare('SELECT media_id FROM lecture_items WHERE id = ?').get(video) as { media_id: string }).media_id;
    const report = async (positionSec: number, watchedSec: number) =>
      videoProgressAnswerSchema.parse(dataOf(await post('/video-progress', { mediaId, positionSec, watchedSec })));
    expect(await report(10, 10)).toEqual({ completedItemIds: [] });
    expect(await report(16, 6)).toEqual({ completedItemIds: [video] });
    expect(await report(20, 4)).toEqual({ completedItemIds: [] });
    const lecture = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('basics')}/lectures/${lectureId('basics.l3')}`, { token: learner })),
    );
    expect(lecture.items.map((i) => [i.id, i.positionSec, i.lock?.done, i.lock?.open])).toEqual([
      [video, 20, true, true],
      [quiz, 0, false, true],
    ]);
  });

  it('keeps the reported lecture share from going down and refuses bad reports', async () => {
    const l1 = lectureId('basics.l1');
    const patch = (body: unknown) =>
      call(server, 'PATCH', `/enrollments/${enrollmentId('basics-open')}/lecture-progress/${l1}`, { token: learner, body });
    expect((await patch({ progressPercent: 40 })).body.data).toEqual({ progressPercent: 100, completed: true });
    for (const body of [{ progressPercent: 101 }, { progressPercent: 50, completed: false }, {}]) {
      expect((await patch(body)).status).toBe(422);
    }
    expect((await post('/video-progress', { mediaId: 'not-in-course', positionSec: 0, watchedSec: 1 })).status).toBe(404);
    expect((await post('/video-progress', { mediaId: 'x', positionSec: -1, watchedSec: 1 })).status).toBe(422);
    expect((await post('/item-progress', { lectureItemId: 'abc', event: 'opened' })).status).toBe(422);
  });

  it('stores content events, and one app_opened per session id', async () => {
    const event = { eventType: 'app_opened', sessionId: '0a1b2c3d-0000-4000-a000-000000000001' };
    for (let i = 0; i < 2; i += 1) expect((await call(server, 'POST', '/analytics/content-events', { token: learner, body: event })).status).toBe(200);
    const rows = server.app.appContext.db
      .prepare("SELECT COUNT(*) AS n FROM content_events WHERE event_type = 'app_opened' AND session_id = ?")
      .get(event.sessionId) as { n: number };
    expect(rows.n).toBe(1);
    expect((await call(server, 'POST', '/analytics/content-events', { token: learner, body: { eventType: 'pdf_view', sessionId: 's' } })).status).toBe(422);
  });
});

describe('quiz panel states of the demo learner', () => {
  it.each([
    ['window', { status: 'window_open', reason: 'window_open', canRequest: false, durationMin: 20 }, null],
    ['awaiting', { status: 'awaiting_owner', reason: 'awaiting_owner', canRequest: false, attemptNo: 4, studentNote: 'Em đã xem lại phần bìa Karnaugh, xin thêm một lượt.' }, 'exhausted'],
    ['cooldown', { status: 'denied', reason: 'cooldown', canRequest: false, resolverNote: 'Hãy ôn lại bài trước khi làm lại.' }, 'exhausted'],
    ['denied', { status: 'denied', reason: null, canRequest: true, resolverNote: 'Em cần hoàn thành phần lý thuyết trước.' }, null],
    ['exhausted', { status: 'completed', reason: null, canRequest: true, attemptNo: 3 }, 'exhausted'],
    ['passed', { status: 'completed', canRequest: false }, null],
    ['marked', { status: 'completed', resolution: 'marked_passed', canRequest: false }, 'done_by_teacher'],
    ['none', { status: null, reason: null, canRequest: true, attemptNo: 0, autoApproveLimit: 3, durationMin: null }, null],
  ])('%s', async (quizCase, access, lockState) => {
    const lecture = lectureId(`quizzes.${quizCase}`);
    const answer = quizAccessSchema.parse(dataOf(await call(server, 'GET', `/me/lectures/${lecture}/quiz-access`, { token: learner })));
    expect(answer).toMatchObject(access);
    // A cooldown is the only case with a time to wait.
    expect(answer.cooldownUntil != null).toBe(quizCase === 'cooldown');
    const page = learnerLectureSchema.parse(
      dataOf(await call(server, 'GET', `/me/courses/${courseId('quizzes')}/lectures/${lecture}`, { token: learner })),
    );
    expect(page.items[0]?.lock?.state ?? null).toBe(lockState);
  });

  it('finds a window by its exam schedule, and answers null for another schedule', async () => {
    const window = quizAccessSchema.parse(
      dataOf(await call(server, 'GET', `/me/lectures/${lectureId('quizzes.window')}/quiz-access`, { token: learner })),
    );
    const bySchedule = await call(server, 'GET', `/me/quiz-access?scheduleId=${window.scheduleId}`, { token: learner });
    expect(bySchedule.body.data).toMatchObject({ status: 'window_open', lectureId: lectureId('quizzes.window'), quizTitle: 'Đề 1: Cổng logic cơ bản' });
    expect((await call(server, 'GET', '/me/quiz-access?scheduleId=unknown', { token: learner })).body).toEqual({ data: null });
  });
});
