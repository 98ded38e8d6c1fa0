// Demo learning content of the home organisation: tags, courses with chapters, lectures and
// items (videos, documents, quizzes backed by tests and exam schedules), and a demo learner
// holding grants in every access state with quiz requests for every case of the quiz panel.
// Content is created once; the learner's grants, progress and requests are written again at every
// start with dates relative to today, so an old database still shows every state.
import crypto from 'node:crypto';
import type { AppContext } from '../services/context';
import { localDateAfter } from '../services/learning-data';
import type { CourseSettings } from '../services/lock-engine';
import { seedDemoMedia, type DemoMedia } from './media';

export const LEARNER_EMAIL = 'hv.hoc@veltrane.test';
export const SECOND_LEARNER_EMAIL = 'hv.an@veltrane.test';

/** A UUID-shaped id that is the same for the same key on every machine. */
export function stableId(key: string): string {
  const hex = crypto.createHash('sha256').update(`learning:${key}`).digest('hex');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-a${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
}

type MediaKey = Exclude<keyof DemoMedia, 'courseCovers'>;

interface ItemSpec {
  kind: 'video' | 'document' | 'quiz';
  media?: MediaKey;
  title?: string;
  /** Quiz items: the test's name. */
  test?: string;
  gate?: boolean;
  optional?: boolean;
  /** Quiz items: minutes of an attempt (null: no limit). */
  durationMin?: number | null;
}

interface LectureSpec {
  key: string;
  title: string;
  description?: string;
  price?: number;
  items: ItemSpec[];
}

interface ChapterSpec {
  key: string;
  name: string;
  description?: string;
  price?: number;
  lectures: LectureSpec[];
}

interface CourseSpec {
  key: string;
  name: string;
  description: string;
  price: number;
  isPublic: boolean;
  instructor: string;
  tags: string[];
  publishedDaysAgo: number;
  cover: number;
  /** 'draft': a course closed after publishing; 'removed': deleted. */
  state?: 'draft' | 'removed';
  settings?: Partial<CourseSettings>;
  chapters: ChapterSpec[];
}

const TAGS = [
  { key: 'dien-tu', name: 'Điện tử', color: '#2563eb' },
  { key: 'vi-mach', name: 'Vi mạch', color: '#7c3aed' },
  { key: 'lap-trinh', name: 'Lập trình', color: '#16a34a' },
  { key: 'ky-nang', name: 'Kỹ năng', color: '#ea580c' },
  { key: 'toan', name: 'Toán', color: null },
];

const TEACHER = 'gv.sua@veltrane.test';
const ASSISTANT = 'gv.xem@veltrane.test';
const OWNER = 'admin@veltrane.test';

const video = (media: MediaKey, title?: string): ItemSpec => ({ kind: 'video', media, title });
const pdf = (media: MediaKey, title?: string): ItemSpec => ({ kind: 'document', media, title });
const quiz = (test: string, durationMin: number | null = 15): ItemSpec => ({ kind: 'quiz', test, gate: true, durationMin });

/** Chapters of plain lectures (a video and slides each), for the courses that fill the catalogue. */
function plainChapters(prefix: string, chapters: [string, string[]][]): ChapterSpec[] {
  return chapters.map(([name, lectures], c) => ({
    key: `${prefix}.ch${c + 1}`,
    name,
    lectures: lectures.map((title, l) => ({
      key: `${prefix}.ch${c + 1}.l${l + 1}`,
      title,
      items: [video(l % 2 === 0 ? 'lessonMp4' : 'lessonHls'), pdf('slidesPdf')],
    })),
  }));
}

export const COURSE_KEYS = {
  basics: 'dien-tu-co-ban',
  paid: 'verilog',
  embed: 'dao-dong-ky',
  empty: 'arduino',
  internal: 'an-toan-lab',
  quizzes: 'luyen-de',
  pcb: 'pcb',
  sensors: 'cam-bien',
  python: 'python',
  math: 'toan-ky-su',
  signal: 'tin-hieu-so',
  closed: 'dien-tu-cong-suat',
  removed: 'mach-analog-cu',
} as const;

/** The quiz lectures of the practice course, one per case of the quiz panel. */
export const QUIZ_CASES = ['window', 'awaiting', 'cooldown', 'denied', 'exhausted', 'passed', 'marked', 'none'] as const;
export type QuizCase = (typeof QUIZ_CASES)[number];
const QUIZ_CASE_TITLES: Record<QuizCase, string> = {
  window: 'Đề 1: Cổng logic cơ bản',
  awaiting: 'Đề 2: Bìa Karnaugh',
  cooldown: 'Đề 3: Mạch tổ hợp',
  denied: 'Đề 4: Flip-flop',
  exhausted: 'Đề 5: Bộ đếm',
  passed: 'Đề 6: Thanh ghi dịch',
  marked: 'Đề 7: Máy trạng thái',
  none: 'Đề 8: Tổng hợp',
};

const COURSES: CourseSpec[] = [
  {
    key: COURSE_KEYS.basics,
    name: 'Điện tử cơ bản',
    description: 'Linh kiện, mạch số và vi điều khiển cho người mới bắt đầu, học theo thứ tự từng bài.',
    price: 0,
    isPublic: true,
    instructor: TEACHER,
    tags: ['dien-tu'],
    publishedDaysAgo: 3,
    cover: 0,
    settings: { documentRule: 'last_page', completionVideoPct: 80 },
    chapters: [
      {
        key: 'basics.ch1',
        name: 'Linh kiện cơ bản',
        description: 'Điện trở, tụ điện, diode và transistor.',
        lectures: [
          {
            key: 'basics.l1',
            title: 'Điện trở và tụ điện',
            description: 'Một đoạn video ngắn và bản tóm tắt một trang.',
            items: [video('shortClip', 'Tóm tắt nhanh: điện trở'), pdf('onePagePdf', 'Tóm tắt một trang')],
          },
          {
            key: 'basics.l2',
            title: 'Diode và transistor',
            items: [video('lessonHls', 'Bài giảng: diode và transistor'), pdf('slidesPdf', 'Slide: diode và transistor')],
          },
        ],
      },
      {
        key: 'basics.ch2',
        name: 'Mạch số',
        lectures: [
          {
            key: 'basics.l3',
            title: 'Cổng logic',
            items: [video('lessonMp4', 'Bài giảng: cổng logic'), quiz('Kiểm tra: Cổng logic')],
          },
          {
            key: 'basics.l4',
            title: 'Mạch tổ hợp',
            items: [video('lessonHls', 'Bài giảng: mạch tổ hợp'), pdf('bookPdf', 'Giáo trình Vi mạch số')],
          },
        ],
      },
      {
        key: 'basics.ch3',
        name: 'Vi điều khiển',
        lectures: [
          {
            key: 'basics.l5',
            title: 'Giới thiệu vi điều khiển',
            items: [video('missingVideo', 'Video: vi điều khiển'), pdf('slidesPdf', 'Slide: vi điều khiển')],
          },
          { key: 'basics.l6', title: 'Ôn tập cuối khoá', items: [quiz('Kiểm tra cuối khoá: Điện tử cơ bản', null)] },
        ],
      },
    ],
  },
  {
    key: COURSE_KEYS.paid,
    name: 'Thiết kế vi mạch số với Verilog',
    description: 'Từ cổng logic đến máy trạng thái bằng Verilog; mua cả khoá, từng chương hoặc từng bài.',
    price: 1_500_000,
    isPublic: true,
    instructor: TEACHER,
    tags: ['vi-mach', 'lap-trinh'],
    publishedDaysAgo: 10,
    cover: 1,
    // Sold by chapter: each chapter opens at its first lecture.
    settings: { chapterMode: 'independent' },
    chapters: [
      {
        key: 'paid.ch1',
        name: 'Verilog căn bản',
        price: 600_000,
        lectures: [
          { key: 'paid.l1', title: 'Module và cổng', price: 200_000, items: [video('lessonMp4'), pdf('slidesPdf')] },
          { key: 'paid.l2', title: 'Mạch tổ hợp trong Verilog', price: 200_000, items: [video('lessonHls'), pdf('onePagePdf')] },
        ],
      },
      {
        key: 'paid.ch2',
        name: 'Mạch tuần tự',
        price: 600_000,
        lectures: [
          { key: 'paid.l3', title: 'Flip-flop và thanh ghi', price: 200_000, items: [video('shortClip'), pdf('onePagePdf')] },
          { key: 'paid.l4', title: 'Máy trạng thái hữu hạn', price: 250_000, items: [video('lessonMp4'), pdf('bookPdf')] },
        ],
      },
    ],
  },
  {
    key: COURSE_KEYS.embed,
    name: 'Kỹ năng đo lường với dao động ký',
    description: 'Video từ thư viện video nhúng và tài liệu thực hành.',
    price: 0,
    isPublic: true,
    instructor: ASSISTANT,
    tags: ['ky-nang', 'dien-tu'],
    publishedDaysAgo: 20,
    cover: 2,
    chapters: [
      {
        key: 'embed.ch1',
        name: 'Làm quen dao động ký',
        lectures: [
          { key: 'embed.l1', title: 'Các núm điều chỉnh', items: [video('embedVideo', 'Video nhúng: núm điều chỉnh'), pdf('onePagePdf')] },
          { key: 'embed.l2', title: 'Đo tín hiệu vuông', items: [video('embedVideo', 'Video nhúng: tín hiệu vuông')] },
        ],
      },
    ],
  },
  {
    key: COURSE_KEYS.empty,
    name: 'Nhập môn Arduino',
    description: 'Khoá học đang được chuẩn bị nội dung.',
    price: 0,
    isPublic: true,
    instructor: ASSISTANT,
    tags: ['lap-trinh'],
    publishedDaysAgo: 1,
    cover: 3,
    chapters: [],
  },
  {
    key: COURSE_KEYS.internal,
    name: 'Đào tạo nội bộ: An toàn phòng lab',
    description: 'Chỉ dành cho học viên được cấp quyền.',
    price: 0,
    isPublic: false,
    instructor: OWNER,
    tags: ['ky-nang'],
    publishedDaysAgo: 30,
    cover: 0,
    chapters: plainChapters('internal', [['Quy định chung', ['Nội quy phòng lab', 'Xử lý sự cố']]]),
  },
  {
    key: COURSE_KEYS.quizzes,
    name: 'Luyện đề Điện tử số',
    description: 'Tám đề luyện tập, mỗi đề cần yêu cầu mở lượt làm bài.',
    price: 0,
    isPublic: true,
    instructor: TEACHER,
    tags: ['dien-tu', 'vi-mach'],
    publishedDaysAgo: 5,
    cover: 1,
    settings: { progressionMode: 'free' },
    chapters: [
      {
        key: 'quizzes.ch1',
        name: 'Đề luyện tập',
        lectures: QUIZ_CASES.map((c) => ({
          key: `quizzes.${c}`,
          title: QUIZ_CASE_TITLES[c],
          items: [quiz(QUIZ_CASE_TITLES[c], c === 'none' ? null : 20)],
        })),
      },
    ],
  },
  {
    key: COURSE_KEYS.pcb,
    name: 'Thiết kế mạch in PCB',
    description: 'Vẽ sơ đồ nguyên lý, đi dây và xuất file sản xuất.',
    price: 350_000,
    isPublic: true,
    instructor: ASSISTANT,
    tags: ['dien-tu'],
    publishedDaysAgo: 60,
    cover: 2,
    chapters: plainChapters('pcb', [['Sơ đồ và mạch in', ['Sơ đồ nguyên lý', 'Đi dây', 'Xuất Gerber']]]),
  },
  {
    key: COURSE_KEYS.sensors,
    name: 'Cảm biến và đo lường',
    description: 'Cảm biến nhiệt độ, ánh sáng, gia tốc và cách đọc chúng.',
    price: 0,
    isPublic: true,
    instructor: TEACHER,
    tags: ['dien-tu', 'ky-nang'],
    publishedDaysAgo: 45,
    cover: 3,
    chapters: plainChapters('sensors', [
      ['Cảm biến tương tự', ['Nhiệt điện trở', 'Quang trở']],
      ['Cảm biến số', ['Giao tiếp I2C', 'Gia tốc kế']],
    ]),
  },
  {
    key: COURSE_KEYS.python,
    name: 'Lập trình Python cho kỹ sư',
    description: 'Tự động hoá đo đạc và xử lý số liệu bằng Python.',
    price: 499_000,
    isPublic: true,
    instructor: ASSISTANT,
    tags: ['lap-trinh'],
    publishedDaysAgo: 15,
    cover: 0,
    chapters: plainChapters('python', [
      ['Cơ bản', ['Biến và kiểu dữ liệu', 'Vòng lặp', 'Hàm']],
      ['Ứng dụng', ['Đọc dữ liệu đo', 'Vẽ đồ thị']],
    ]),
  },
  {
    key: COURSE_KEYS.math,
    name: 'Toán cho kỹ sư điện',
    description: 'Số phức và biến đổi Laplace trong hai bài ngắn.',
    price: 0,
    isPublic: true,
    instructor: OWNER,
    tags: ['toan'],
    publishedDaysAgo: 90,
    cover: 1,
    chapters: [
      {
        key: 'math.ch1',
        name: 'Công cụ toán',
        lectures: [
          { key: 'math.l1', title: 'Số phức', items: [pdf('onePagePdf', 'Số phức')] },
          { key: 'math.l2', title: 'Biến đổi Laplace', items: [pdf('onePagePdf', 'Biến đổi Laplace')] },
        ],
      },
    ],
  },
  {
    key: COURSE_KEYS.signal,
    name: 'Xử lý tín hiệu số',
    description: 'Lấy mẫu, lọc số và biến đổi Fourier rời rạc.',
    price: 800_000,
    isPublic: true,
    instructor: TEACHER,
    tags: ['toan', 'dien-tu'],
    publishedDaysAgo: 25,
    cover: 2,
    chapters: [
      {
        key: 'signal.ch1',
        name: 'Lấy mẫu',
        price: 300_000,
        lectures: [
          { key: 'signal.l1', title: 'Định lý lấy mẫu', price: 120_000, items: [video('lessonMp4'), pdf('slidesPdf')] },
          { key: 'signal.l2', title: 'Lượng tử hoá', price: 120_000, items: [video('lessonHls')] },
        ],
      },
      {
        key: 'signal.ch2',
        name: 'Lọc số',
        price: 300_000,
        lectures: [{ key: 'signal.l3', title: 'Bộ lọc FIR', price: 150_000, items: [video('lessonMp4'), pdf('bookPdf')] }],
      },
    ],
  },
  {
    key: COURSE_KEYS.closed,
    name: 'Điện tử công suất',
    description: 'Khoá học đang tạm đóng để cập nhật.',
    price: 0,
    isPublic: true,
    instructor: TEACHER,
    tags: ['dien-tu'],
    publishedDaysAgo: 70,
    cover: 3,
    state: 'draft',
    chapters: plainChapters('closed', [['Bộ biến đổi', ['Chỉnh lưu', 'Nghịch lưu']]]),
  },
  {
    key: COURSE_KEYS.removed,
    name: 'Mạch analog (bản cũ)',
    description: 'Khoá học đã được gỡ.',
    price: 0,
    isPublic: true,
    instructor: TEACHER,
    tags: ['dien-tu'],
    publishedDaysAgo: 200,
    cover: 0,
    state: 'removed',
    chapters: plainChapters('removed', [['Khuếch đại', ['Op-amp']]]),
  },
];

const QUESTIONS = [
  'Cổng nào cho ra 1 khi cả hai đầu vào bằng 1?',
  'Điện trở 1 kΩ nối tiếp 2 kΩ có điện trở tương đương bao nhiêu?',
  'Flip-flop D lưu giá trị khi nào?',
  'Đơn vị của điện dung là gì?',
  'Bộ đếm 3 bit đếm được bao nhiêu trạng thái?',
];
const ANSWERS = [
  ['AND', 'OR', 'XOR', 'NOR'],
  ['3 kΩ', '1 kΩ', '2 kΩ', '0,67 kΩ'],
  ['Ở sườn lên của xung nhịp', 'Bất kỳ lúc nào', 'Khi mất nguồn', 'Không bao giờ'],
  ['Farad', 'Henry', 'Ohm', 'Volt'],
  ['8', '3', '6', '16'],
];

export interface SeededLearning {
  orgId: string;
  courseIds: Record<keyof typeof COURSE_KEYS, string>;
  /** Lecture ids by lecture key (e.g. 'basics.l1', 'quizzes.window'). */
  lectureIds: Record<string, string>;
  /** Item ids by lecture key, in order. */
  itemIds: Record<string, number[]>;
  media: DemoMedia;
}

const DAY_MS = 24 * 60 * 60 * 1000;

function idOf(ctx: AppContext, sql: string, key: string): string | undefined {
  return (ctx.db.prepare(sql).get(key) as { id: string } | undefined)?.id;
}

/** Content: created when missing; closed and removed courses are put back in their state. */
function seedContent(ctx: AppContext, orgId: string, media: DemoMedia): Omit<SeededLearning, 'orgId' | 'media'> {
  const { db } = ctx;
  const now = ctx.clock.now();
  const nowIso = now.toISOString();
  const userId = (email: string) => idOf(ctx, 'SELECT id FROM users WHERE email = ?', email) ?? null;
  const owner = userId(OWNER);

  for (const tag of TAGS) {
    db.prepare('INSERT OR IGNORE INTO tags (id, org_id, name, slug, color, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
      stableId(`tag:${tag.key}`),
      orgId,
      tag.name,
      tag.key,
      tag.color,
      nowIso,
    );
  }
  const questionIds = QUESTIONS.map((content, q) => {
    const id = stableId(`question:${q}`);
    const created = db
      .prepare(
        `INSERT OR IGNORE INTO questions (id, org_id, type, content, difficulty, status, created_by, created_at, updated_at)
         VALUES (?, ?, 'single_choice', ?, 2, 'published', ?, ?, ?)`,
      )
      .run(id, orgId, content, owner, nowIso, nowIso);
    if (created.changes > 0) {
      (ANSWERS[q] ?? []).forEach((answer, position) =>
        db
          .prepare(
            'INSERT INTO question_options (question_id, option_key, content, position, is_correct) VALUES (?, ?, ?, ?, ?)',
          )
          .run(id, String.fromCharCode(65 + position), answer, position, position === 0 ? 1 : 0),
      );
    }
    return id;
  });

  const courseIds = {} as Record<keyof typeof COURSE_KEYS, string>;
  const lectureIds: Record<string, string> = {};
  const itemIds: Record<string, number[]> = {};
  const keyOf = Object.fromEntries(Object.entries(COURSE_KEYS).map(([name, key]) => [key, name])) as Record<
    string,
    keyof typeof COURSE_KEYS
  >;
  for (const course of COURSES) {
    const courseId = stableId(`course:${course.key}`);
    const name = keyOf[course.key];
    if (name) courseIds[name] = courseId;
    const published = new Date(now.getTime() - course.publishedDaysAgo * DAY_MS).toISOString();
    db.prepare(
      `INSERT INTO courses (id, org_id, name, slug, description, thumbnail_url, status, is_public, price_vnd, instructor_id,
                            published_at, created_by, created_at, updated_at, deleted_at)
       VALUES (@id, @orgId, @name, @slug, @description, @thumbnail, @status, @isPublic, @price, @instructor, @published,
               @owner, @published, @now, @deletedAt)
       ON CONFLICT (id) DO UPDATE SET status = excluded.status, deleted_at = excluded.deleted_at,
         thumbnail_url = excluded.thumbnail_url`,
    ).run({
      id: courseId,
      orgId,
      name: course.name,
      slug: course.key,
      description: course.description,
      thumbnail: media.courseCovers[course.cover % Math.max(1, media.courseCovers.length)] ?? null,
      status: course.state === 'draft' ? 'draft' : 'published',
      isPublic: course.isPublic ? 1 : 0,
      price: course.price,
      instructor: userId(course.instructor),
      published,
      owner,
      now: nowIso,
      deletedAt: course.state === 'removed' ? new Date(now.getTime() - 5 * DAY_MS).toISOString() : null,
    });
    for (const tag of course.tags) {
      db.prepare('INSERT OR IGNORE INTO course_tags (course_id, tag_id) VALUES (?, ?)').run(courseId, stableId(`tag:${tag}`));
    }
    const s = course.settings ?? {};
    db.prepare(
      `INSERT OR IGNORE INTO course_unlock_settings (course_id, progression_mode, chapter_mode, document_rule,
                                                     completion_video_pct, updated_at)
       VALUES (?, ?, ?, ?, ?, ?)`,
    ).run(
      courseId,
      s.progressionMode ?? 'sequential',
      s.chapterMode ?? 'chain',
      s.documentRule ?? 'opened',
      s.completionVideoPct ?? 80,
      nowIso,
    );

    course.chapters.forEach((chapter, c) => {
      const chapterId = stableId(`chapter:${chapter.key}`);
      db.prepare(
        `INSERT OR IGNORE INTO chapters (id, course_id, name, description, price_vnd, position, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(chapterId, courseId, chapter.name, chapter.description ?? null, chapter.price ?? 0, c, nowIso, nowIso);
      chapter.lectures.forEach((lecture, l) => {
        const lectureId = stableId(`lecture:${lecture.key}`);
        lectureIds[lecture.key] = lectureId;
        db.prepare(
          `INSERT OR IGNORE INTO lectures (id, chapter_id, title, description, price_vnd, position, status, created_at, updated_at)
           VALUES (?, ?, ?, ?, ?, ?, 'published', ?, ?)`,
        ).run(lectureId, chapterId, lecture.title, lecture.description ?? null, lecture.price ?? 0, l, nowIso, nowIso);
        itemIds[lecture.key] = lecture.items.map((item, position) =>
          seedItem(ctx, { orgId, courseId, lectureId, item, position, questionIds, owner, key: `${lecture.key}.${position}` }),
        );
      });
    });
  }
  return { courseIds, lectureIds, itemIds };

  function seedItem(
    ctx: AppContext,
    a: {
      orgId: string;
      courseId: string;
      lectureId: string;
      item: ItemSpec;
      position: number;
      questionIds: string[];
      owner: string | null;
      key: string;
    },
  ): number {
    const existing = ctx.db
      .prepare('SELECT id FROM lecture_items WHERE lecture_id = ? AND position = ?')
      .get(a.lectureId, a.position) as { id: number } | undefined;
    if (existing) return existing.id;
    let testId: string | null = null;
    if (a.item.kind === 'quiz') {
      testId = stableId(`test:${a.key}`);
      ctx.db
        .prepare(
          `INSERT OR IGNORE INTO tests (id, org_id, name, type, status, created_by, created_at, updated_at)
           VALUES (?, ?, ?, 'quiz', 'published', ?, ?, ?)`,
        )
        .run(testId, a.orgId, a.item.test ?? 'Bài kiểm tra', a.owner, nowIso, nowIso);
      a.questionIds.forEach((questionId, position) =>
        ctx.db
          .prepare('INSERT OR IGNORE INTO test_questions (test_id, question_id, position) VALUES (?, ?, ?)')
          .run(testId, questionId, position),
      );
    }
    const mediaId = a.item.media ? media[a.item.media] : null;
    const inserted = ctx.db
      .prepare(
        `INSERT INTO lecture_items (lecture_id, item_type, title, media_id, quiz_id, position, is_required, is_gate, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(
        a.lectureId,
        a.item.kind,
        a.item.title ?? null,
        mediaId || null,
        testId,
        a.position,
        a.item.optional ? 0 : 1,
        a.item.gate ? 1 : 0,
        nowIso,
      );
    const itemId = Number(inserted.lastInsertRowid);
    if (testId) {
      ctx.db
        .prepare(
          `INSERT OR IGNORE INTO exam_schedules (id, org_id, test_id, type, attempt_limit, duration_min, course_id,
                                                 lecture_item_id, created_by, created_at, updated_at)
           VALUES (?, ?, ?, 'in_course', 3, ?, ?, ?, ?, ?, ?)`,
        )
        .run(stableId(`schedule:${a.key}`), a.orgId, testId, a.item.durationMin ?? null, a.courseId, itemId, a.owner, nowIso, nowIso);
    }
    return itemId;
  }
}

interface GrantSpec {
  key: string;
  email: string;
  course: keyof typeof COURSE_KEYS;
  resource?: { type: 'chapter'; key: string } | { type: 'lecture'; key: string; chapterKey: string };
  status?: 'active' | 'revoked';
  /** Days from today; null: none. */
  start: number | null;
  end: number | null;
  /** Order of creation, newest first in the learner's list. */
  createdDaysAgo: number;
}

/** The demo learner's grants, one per access state; the duplicate pair shares one course. */
const GRANTS: GrantSpec[] = [
  { key: 'basics-ended', email: LEARNER_EMAIL, course: 'basics', start: -120, end: -30, createdDaysAgo: 120 },
  { key: 'basics-open', email: LEARNER_EMAIL, course: 'basics', start: -20, end: 60, createdDaysAgo: 20 },
  { key: 'quizzes', email: LEARNER_EMAIL, course: 'quizzes', start: -10, end: null, createdDaysAgo: 10 },
  { key: 'internal', email: LEARNER_EMAIL, course: 'internal', start: -2, end: 30, createdDaysAgo: 2 },
  { key: 'math', email: LEARNER_EMAIL, course: 'math', start: -60, end: null, createdDaysAgo: 60 },
  { key: 'python-upcoming', email: LEARNER_EMAIL, course: 'python', start: 7, end: 97, createdDaysAgo: 1 },
  { key: 'embed-today', email: LEARNER_EMAIL, course: 'embed', start: -30, end: 0, createdDaysAgo: 30 },
  { key: 'pcb-ended', email: LEARNER_EMAIL, course: 'pcb', start: -90, end: -10, createdDaysAgo: 90 },
  { key: 'sensors-revoked', email: LEARNER_EMAIL, course: 'sensors', status: 'revoked', start: -40, end: 20, createdDaysAgo: 40 },
  { key: 'closed', email: LEARNER_EMAIL, course: 'closed', start: -15, end: null, createdDaysAgo: 15 },
  { key: 'removed', email: LEARNER_EMAIL, course: 'removed', start: -50, end: null, createdDaysAgo: 50 },
  {
    key: 'paid-chapter',
    email: LEARNER_EMAIL,
    course: 'paid',
    resource: { type: 'chapter', key: 'paid.ch1' },
    start: -5,
    end: null,
    createdDaysAgo: 5,
  },
  {
    key: 'signal-lecture',
    email: LEARNER_EMAIL,
    course: 'signal',
    resource: { type: 'lecture', key: 'signal.l1', chapterKey: 'signal.ch1' },
    start: -4,
    end: null,
    createdDaysAgo: 4,
  },
  { key: 'an-basics', email: SECOND_LEARNER_EMAIL, course: 'basics', start: -3, end: null, createdDaysAgo: 3 },
];

export function enrollmentId(grantKey: string): string {
  return stableId(`enrollment:${grantKey}`);
}

/** Grants with today's dates; a grant changed since (revoked, renewed) is put back. */
function seedGrants(ctx: AppContext, orgId: string, courseIds: SeededLearning['courseIds']): void {
  const now = ctx.clock.now();
  const day = (offset: number | null) => (offset === null ? null : localDateAfter(now, offset));
  for (const grant of GRANTS) {
    const studentId = idOf(ctx, 'SELECT id FROM users WHERE email = ?', grant.email);
    if (!studentId) continue;
    const created = new Date(now.getTime() - grant.createdDaysAgo * DAY_MS).toISOString();
    const chapterKey = grant.resource?.type === 'chapter' ? grant.resource.key : grant.resource?.chapterKey;
    ctx.db
      .prepare(
        `INSERT INTO enrollments (id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status,
                                  term_start, term_end, created_at, updated_at)
         VALUES (@id, @orgId, @studentId, @type, @courseId, @chapterId, @lectureId, 'grant', @status, @start, @end,
                 @created, @created)
         ON CONFLICT (id) DO UPDATE SET status = excluded.status, term_start = excluded.term_start,
           term_end = excluded.term_end, created_at = excluded.created_at, updated_at = excluded.updated_at`,
      )
      .run({
        id: enrollmentId(grant.key),
        orgId,
        studentId,
        type: grant.resource?.type ?? 'course',
        courseId: courseIds[grant.course],
        chapterId: chapterKey ? stableId(`chapter:${chapterKey}`) : null,
        lectureId: grant.resource?.type === 'lecture' ? stableId(`lecture:${grant.resource.key}`) : null,
        status: grant.status ?? 'active',
        start: day(grant.start),
        end: day(grant.end),
        created,
      });
  }
}

/** The learner's progress in the seeded courses, written afresh. */
function seedProgress(ctx: AppContext, seeded: Omit<SeededLearning, 'orgId'>): void {
  const { db } = ctx;
  const now = ctx.nowIso();
  const ids = GRANTS.filter((g) => g.email === LEARNER_EMAIL).map((g) => enrollmentId(g.key));
  for (const table of ['lecture_progress', 'video_progress', 'item_progress', 'item_overrides', 'lecture_unlocks']) {
    const remove = db.prepare(`DELETE FROM ${table} WHERE enrollment_id = ?`);
    for (const id of ids) remove.run(id);
  }
  const item = (lectureKey: string, index: number) => seeded.itemIds[lectureKey]?.[index] ?? 0;
  const lecture = (key: string) => seeded.lectureIds[key] ?? '';
  const lectureRow = db.prepare(
    `INSERT INTO lecture_progress (enrollment_id, lecture_id, progress_percent, started_at, completed_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?)`,
  );
  const videoRow = db.prepare(
    `INSERT INTO video_progress (enrollment_id, media_id, position_sec, watched_sec, completed_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?)`,
  );
  const documentRow = db.prepare(
    `INSERT INTO item_progress (enrollment_id, lecture_item_id, opened_at, last_page_at, views, last_viewed_at, completed_at)
     VALUES (?, ?, ?, ?, 1, ?, ?)`,
  );
  // Điện tử cơ bản: the first lecture done; the second with its video watched and its slides opened
  // but not read to the end, so finishing them opens the third lecture.
  const basics = enrollmentId('basics-open');
  lectureRow.run(basics, lecture('basics.l1'), 100, now, now, now);
  videoRow.run(basics, seeded.media.shortClip, 0, 4, now, now);
  documentRow.run(basics, item('basics.l1', 1), now, now, now, now);
  lectureRow.run(basics, lecture('basics.l2'), 50, now, null, now);
  videoRow.run(basics, seeded.media.lessonHls, 0, 20, now, now);
  documentRow.run(basics, item('basics.l2', 1), now, null, now, null);
  // Toán cho kỹ sư điện: finished.
  const math = enrollmentId('math');
  for (const key of ['math.l1', 'math.l2']) {
    lectureRow.run(math, lecture(key), 100, now, now, now);
    documentRow.run(math, item(key, 0), now, now, now, now);
  }
}

/** Quiz requests and attempts of the practice course, one lecture per case of the quiz panel. */
function seedQuizCases(ctx: AppContext, orgId: string, studentId: string, seeded: Omit<SeededLearning, 'orgId'>): void {
  const { db } = ctx;
  const now = ctx.clock.now().getTime();
  const iso = (offsetMs: number) => new Date(now + offsetMs).toISOString();
  const HOUR = 60 * 60 * 1000;
  for (const quizCase of QUIZ_CASES) {
    const lectureId = seeded.lectureIds[`quizzes.${quizCase}`];
    const itemId = seeded.itemIds[`quizzes.${quizCase}`]?.[0];
    if (!lectureId || itemId === undefined) continue;
    db.prepare('DELETE FROM quiz_attempt_requests WHERE student_id = ? AND lecture_id = ?').run(studentId, lectureId);
    db.prepare('DELETE FROM exam_schedules WHERE student_id = ? AND lecture_item_id = ?').run(studentId, itemId);
    const testId = stableId(`test:quizzes.${quizCase}.0`);
    const request = (
      n: number,
      status: string,
      extra: { schedule?: string | null; windowEnd?: string | null; note?: string; resolution?: string; resolverNote?: string; cooldown?: string },
    ) =>
      db
        .prepare(
          `INSERT INTO quiz_attempt_requests (id, org_id, student_id, lecture_id, lecture_item_id, schedule_id, attempt_no,
             auto_approved, trigger, student_note, status, resolution, resolver_note, resolved_at, window_end, cooldown_until,
             created_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(
          stableId(`request:${quizCase}:${n}`),
          orgId,
          studentId,
          lectureId,
          itemId,
          extra.schedule ?? null,
          n,
          n <= 3 ? 1 : 0,
          n > 3 ? 'gate_exhausted' : 'student_request',
          extra.note ?? null,
          status,
          extra.resolution ?? null,
          extra.resolverNote ?? null,
          extra.resolution ? iso(-HOUR) : null,
          extra.windowEnd ?? null,
          extra.cooldown ?? null,
          iso(-(10 - n) * 24 * HOUR),
        );
    const schedule = (n: number, start: number, end: number): string => {
      const id = stableId(`schedule:${quizCase}:${n}`);
      db.prepare(
        `INSERT INTO exam_schedules (id, org_id, test_id, type, attempt_limit, start_at, end_at, duration_min, course_id,
                                     student_id, lecture_item_id, created_at, updated_at)
         VALUES (?, ?, ?, 'in_course', 1, ?, ?, 20, ?, ?, ?, ?, ?)`,
      ).run(id, orgId, testId, iso(start), iso(end), seeded.courseIds.quizzes, studentId, itemId, iso(start), iso(start));
      return id;
    };
    /** A finished attempt through an approved request. */
    const attempt = (n: number, score: number) => {
      const start = -(10 - n) * 24 * HOUR;
      const scheduleId = schedule(n, start, start + 24 * HOUR);
      db.prepare(
        `INSERT INTO exam_attempts (id, schedule_id, student_id, status, question_order, started_at, submitted_at, score_raw,
                                    score_percent, passed)
         VALUES (?, ?, ?, 'graded', '[]', ?, ?, ?, ?, ?)`,
      ).run(stableId(`attempt:${quizCase}:${n}`), scheduleId, studentId, iso(start + HOUR), iso(start + 2 * HOUR), score,
        Math.round(score * 10), score >= 5 ? 1 : 0);
      request(n, 'completed', { schedule: scheduleId, windowEnd: iso(start + 24 * HOUR) });
    };
    const failed = (scores: number[]) => {
      scores.forEach((score, i) => {
        attempt(i + 1, score);
      });
    };
    switch (quizCase) {
      case 'window':
        request(1, 'window_open', { schedule: schedule(1, -4 * HOUR, 20 * HOUR), windowEnd: iso(20 * HOUR) });
        break;
      case 'awaiting':
        failed([3, 4, 4.5]);
        request(4, 'awaiting_owner', { note: 'Em đã xem lại phần bìa Karnaugh, xin thêm một lượt.' });
        break;
      case 'cooldown':
        failed([2.5, 3.5, 4]);
        request(4, 'denied', {
          resolution: 'denied',
          resolverNote: 'Hãy ôn lại bài trước khi làm lại.',
          cooldown: iso(3 * HOUR),
        });
        break;
      case 'denied':
        request(1, 'denied', { resolution: 'denied', resolverNote: 'Em cần hoàn thành phần lý thuyết trước.' });
        break;
      case 'exhausted':
        failed([3, 4, 4]);
        break;
      case 'passed':
        attempt(1, 8.5);
        break;
      case 'marked':
        failed([3, 3.5, 4]);
        request(4, 'completed', { resolution: 'marked_passed' });
        break;
      case 'none':
        break;
    }
  }
}

/** Seeds the learning demo of the home organisation (idempotent; dates re-anchored each time). */
export function seedLearning(ctx: AppContext, homeOrgSlug: string): SeededLearning | undefined {
  const orgId = idOf(ctx, 'SELECT id FROM organizations WHERE slug = ?', homeOrgSlug);
  const owner = idOf(ctx, 'SELECT id FROM users WHERE email = ?', OWNER);
  if (!orgId || !owner) return undefined;
  const media = seedDemoMedia(ctx, orgId, owner);
  return ctx.db.transaction(() => {
    const content = seedContent(ctx, orgId, media);
    const seeded = { ...content, media };
    seedGrants(ctx, orgId, content.courseIds);
    seedProgress(ctx, seeded);
    const learner = idOf(ctx, 'SELECT id FROM users WHERE email = ?', LEARNER_EMAIL);
    if (learner) seedQuizCases(ctx, orgId, learner, seeded);
    return { orgId, ...seeded };
  })();
}
