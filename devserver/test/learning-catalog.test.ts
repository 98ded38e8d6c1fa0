import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  catalogCourseDetailSchema,
  catalogCourseListSchema,
  catalogLecturePreviewSchema,
  catalogTagListSchema,
  learnerEnrollmentListSchema,
  MISSING_ORG_CONTEXT_MESSAGE,
} from '../../ui/core/contract';
import { stableId } from '../src/seed/learning';
import { call, signIn, startServer, type TestServer } from './helpers';
import { chapterId, courseId, dataOf, learnerToken, lectureId, workspaceToken } from './learning-flows';

let server: TestServer;
let learner: string;
beforeAll(async () => {
  server = await startServer();
  learner = await learnerToken(server);
});
afterAll(async () => {
  await server.close();
});

const titles = async (query: string, token = learner) =>
  catalogCourseListSchema.parse(dataOf(await call(server, 'GET', `/catalog/courses${query}`, { token }))).map((c) => c.title);

describe('catalogue list', () => {
  it.each([
    ['folded search on the title', '?q=dien%20tu&limit=100', ['Điện tử cơ bản', 'Luyện đề Điện tử số']],
    ['search on the instructor', '?q=PHAM%20THU%20HA&sort=title&limit=100', ['Kỹ năng đo lường với dao động ký', 'Lập trình Python cho kỹ sư', 'Nhập môn Arduino', 'Thiết kế mạch in PCB']],
    ['a tag', `?tag=${stableId('tag:toan')}&limit=100`, ['Xử lý tín hiệu số', 'Toán cho kỹ sư điện']],
    ['the most lectures first', '?sort=popular&limit=3', ['Luyện đề Điện tử số', 'Điện tử cơ bản', 'Lập trình Python cho kỹ sư']],
    ['the newest first, limited', '?limit=2', ['Nhập môn Arduino', 'Điện tử cơ bản']],
  ])('filters and orders by %s', async (_case, query, expected) => {
    expect(await titles(query)).toEqual(expected);
  });

  it('lists only published, public, present courses, 20 by default', async () => {
    const all = await titles('?limit=100');
    expect(all).toHaveLength(10);
    for (const hidden of ['Đào tạo nội bộ: An toàn phòng lab', 'Điện tử công suất', 'Mạch analog (bản cũ)']) {
      expect(all).not.toContain(hidden);
    }
    expect(await titles('')).toHaveLength(10);
  });

  it('refuses an unknown sort and an out-of-range limit with 422', async () => {
    for (const query of ['?sort=price', '?limit=0', '?limit=abc']) {
      expect((await call(server, 'GET', `/catalog/courses${query}`, { token: learner })).status).toBe(422);
    }
  });

  it('lists the tags with their colours', async () => {
    const tags = catalogTagListSchema.parse(dataOf(await call(server, 'GET', '/catalog/tags', { token: learner })));
    expect(tags.find((t) => t.name === 'Điện tử')).toEqual({ id: stableId('tag:dien-tu'), name: 'Điện tử', color: '#2563eb' });
    expect(tags.find((t) => t.name === 'Toán')?.color).toBeNull();
  });
});

describe('catalogue course', () => {
  it('gives the curriculum with prices, media lengths, quiz sizes and the instructor', async () => {
    const paid = catalogCourseDetailSchema.parse(dataOf(await call(server, 'GET', `/catalog/courses/${courseId('paid')}`, { token: learner })));
    expect(paid).toMatchObject({
      priceVnd: 1_500_000,
      chapterCount: 2,
      lectureCount: 4,
      instructor: { fullName: 'Lê Minh Khoa', workplace: 'Trường Đại học Bách khoa Hà Nội' },
    });
    expect(paid.thumbnailUrl).toMatch(/^https?:\/\/.+\/images\/covers\/cover-2\.jpg$/);
    expect(paid.curriculum.map((c) => c.priceVnd)).toEqual([600_000, 600_000]);
    expect(paid.curriculum[0]?.lectures[0]).toMatchObject({
      title: 'Module và cổng',
      priceVnd: 200_000,
      items: [
        { itemType: 'video', media: { durationSec: 20 }, exam: null },
        { itemType: 'document', media: { pages: 5 }, exam: null },
      ],
    });
    const basics = catalogCourseDetailSchema.parse(dataOf(await call(server, 'GET', `/catalog/courses/${courseId('basics')}`, { token: learner })));
    expect(basics.curriculum[1]?.lectures[0]?.items[1]).toMatchObject({
      itemType: 'test',
      title: 'Kiểm tra: Cổng logic',
      media: null,
      exam: { questionCount: 5, durationMin: 15 },
    });
  });

  it('previews one lecture and answers 404 for courses outside the catalogue', async () => {
    const preview = catalogLecturePreviewSchema.parse(
      dataOf(await call(server, 'GET', `/catalog/courses/${courseId('basics')}/lectures/${lectureId('basics.l1')}`, { token: learner })),
    );
    expect(preview).toMatchObject({ title: 'Điện trở và tụ điện', priceVnd: 0 });
    expect(preview.items).toHaveLength(2);
    expect((await call(server, 'GET', `/catalog/courses/${courseId('basics')}/lectures/${lectureId('paid.l1')}`, { token: learner })).status).toBe(404);
    for (const hidden of ['internal', 'closed', 'removed'] as const) {
      expect((await call(server, 'GET', `/catalog/courses/${courseId(hidden)}`, { token: learner })).status).toBe(404);
    }
  });
});

describe('enrolment', () => {
  const enrol = (id: string, body: unknown, token = learner) => call(server, 'POST', `/catalog/courses/${id}/enroll`, { token, body });

  it('enrols a chapter, then refuses it and the lectures inside it with 422 while the grant holds', async () => {
    const created = await enrol(courseId('paid'), { resourceType: 'chapter', resourceId: chapterId('paid.ch2') });
    expect(created.status).toBe(201);
    expect(created.body.data).toMatchObject({
      resourceType: 'chapter',
      chapterId: chapterId('paid.ch2'),
      type: 'purchase',
      status: 'active',
      courseStatus: 'published',
    });
    const again = await enrol(courseId('paid'), { resourceType: 'chapter', resourceId: chapterId('paid.ch2') });
    expect(again).toMatchObject({ status: 422, body: { message: 'Student already has an active enrollment for this resource' } });
    expect((await enrol(courseId('paid'), { resourceType: 'lecture', resourceId: lectureId('paid.l4') })).status).toBe(422);
    // The whole course is still open for enrolment.
    expect((await enrol(courseId('paid'), { resourceType: 'course', resourceId: courseId('paid') })).status).toBe(201);
    expect((await enrol(courseId('paid'), { resourceType: 'lecture', resourceId: lectureId('paid.l1') })).status).toBe(422);
  });

  it('re-enrols after a grant ended with a new active grant that opens the course', async () => {
    expect((await call(server, 'GET', `/me/courses/${courseId('pcb')}`, { token: learner })).body.message).toBe('Course access has expired');
    const created = await enrol(courseId('pcb'), { resourceType: 'course', resourceId: courseId('pcb') });
    expect(created.status).toBe(201);
    expect((await call(server, 'GET', `/me/courses/${courseId('pcb')}`, { token: learner })).status).toBe(200);
    const grants = learnerEnrollmentListSchema.parse(
      dataOf(await call(server, 'GET', '/me/enrollments?resourceType=course&limit=100', { token: learner })),
    ).filter((g) => g.courseId === courseId('pcb'));
    expect(grants.map((g) => g.status)).toEqual(['active', 'expired']);
  });

  it.each([
    ['no body', undefined],
    ['an unknown resource type', { resourceType: 'class', resourceId: 'x' }],
    ['an empty resource id', { resourceType: 'chapter', resourceId: '' }],
    ['a course id that is not this course', { resourceType: 'course', resourceId: 'another' }],
  ])('refuses %s with 422', async (_case, body) => {
    expect((await enrol(courseId('sensors'), body)).status).toBe(422);
  });

  it('answers 404 for a chapter of another course and for a course outside the catalogue', async () => {
    expect((await enrol(courseId('sensors'), { resourceType: 'chapter', resourceId: chapterId('paid.ch1') })).status).toBe(404);
    expect((await enrol(courseId('internal'), { resourceType: 'course', resourceId: courseId('internal') })).status).toBe(404);
  });
});

describe('who may call', () => {
  it('asks for an organisation context when the token carries none', async () => {
    const teacher = await signIn(server, 'gv.sua@veltrane.test');
    const result = await call(server, 'GET', '/catalog/courses', { token: teacher.accessToken });
    expect(result).toMatchObject({ status: 403, body: { message: MISSING_ORG_CONTEXT_MESSAGE } });
  });

  it('lets staff browse the catalogue but not enrol or call the learner routes', async () => {
    const teacher = await workspaceToken(server, 'gv.sua@veltrane.test');
    expect((await call(server, 'GET', '/catalog/courses', { token: teacher })).status).toBe(200);
    const body = { resourceType: 'course', resourceId: courseId('sensors') };
    expect((await call(server, 'POST', `/catalog/courses/${courseId('sensors')}/enroll`, { token: teacher, body })).status).toBe(403);
    for (const path of ['/me/enrollments', '/me/progress', `/me/courses/${courseId('basics')}`]) {
      expect((await call(server, 'GET', path, { token: teacher })).status).toBe(403);
    }
  });

  it('shows a student of another organisation only that organisation', async () => {
    const other = await learnerToken(server, 'hv.binh@veltrane.test');
    expect(await titles('?limit=100', other)).toEqual([]);
    expect((await call(server, 'GET', `/catalog/courses/${courseId('basics')}`, { token: other })).status).toBe(404);
    expect((await call(server, 'GET', `/me/courses/${courseId('basics')}`, { token: other })).status).toBe(403);
  });
});
