// The media calls against real generated media and a running stand-in CDN: what playback and
// file-URL answers name, the authorised file content with byte ranges, and who may use a media file.
import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCdn, type Cdn } from '../src/cdn/server';
import { ensureDemoMedia, testMediaCache } from '../src/media/generate';
import { PDFS, VIDEOS } from '../src/media/layout';
import { seedDemoMedia, stableMediaId, type DemoMedia } from '../src/seed/media';
import { call, orgIdBySlug, signIn, startServer, userIdByEmail, type TestServer } from './helpers';

const PUBLIC_CDN = 'https://cdn.veltrane.vn';

let root: string;
let cdn: Cdn;
let server: TestServer;
let demo: DemoMedia;
const tokens = new Map<string, string>();

async function tokenOf(email: string): Promise<string> {
  const known = tokens.get(email);
  if (known) return known;
  const token = (await signIn(server, email)).accessToken;
  tokens.set(email, token);
  return token;
}

/** A public CDN address as the desktop host fetches it: the same path on the loopback CDN. */
const onLoopback = (url: string) => url.replace(PUBLIC_CDN, cdn.origin);

function content(mediaId: string, token: string | undefined, init: { method?: string; range?: string } = {}) {
  const headers: Record<string, string> = { Origin: 'app://localhost' };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (init.range) headers.Range = init.range;
  return fetch(`${server.origin}/api/v1/media/${mediaId}/content`, { method: init.method ?? 'GET', headers });
}

beforeAll(async () => {
  root = await ensureDemoMedia(testMediaCache());
  cdn = await startCdn({ root, port: 0, requiredReferer: 'https://app.veltrane.vn/' });
  server = await startServer({ settings: { mediaRoot: root, cdnBaseUrl: PUBLIC_CDN, cdnDirectUrl: cdn.origin } });
  const ctx = server.app.appContext;
  demo = seedDemoMedia(ctx, orgIdBySlug(server, 'veltrane'), userIdByEmail(server, 'admin@veltrane.test'));
}, 120_000);

afterAll(async () => {
  await server.close();
  await cdn.close();
});

describe('answers for staff', () => {
  it('offers both players and reports capabilities only to signed-in users', async () => {
    expect((await call(server, 'GET', '/media/capabilities')).status).toBe(401);
    const answer = await call(server, 'GET', '/media/capabilities', { token: await tokenOf('admin@veltrane.test') });
    expect(answer.body.data).toMatchObject({ players: ['native', 'embed'], defaultPlayer: 'native' });
  });

  it('names each kind of video on the public CDN, and the CDN serves or misses it', async () => {
    const token = await tokenOf('gv.sua@veltrane.test');
    const cases = [
      { id: demo.lessonHls, query: '', kind: 'hls', path: `/${VIDEOS.lessonHls.dir}/index.m3u8`, status: 200 },
      { id: demo.shortClip, query: '', kind: 'hls', path: `/${VIDEOS.shortClip.dir}/index.m3u8`, status: 200 },
      { id: demo.lessonMp4, query: '', kind: 'mp4', path: `/${VIDEOS.lessonMp4.dir}/video.mp4`, status: 200 },
      // A player the media does not offer is not honoured.
      { id: demo.lessonMp4, query: '?player=embed', kind: 'mp4', path: `/${VIDEOS.lessonMp4.dir}/video.mp4`, status: 200 },
      { id: demo.embedVideo, query: '?player=native', kind: 'mp4', path: `/${VIDEOS.embedVideo.dir}/video.mp4`, status: 200 },
      { id: demo.missingVideo, query: '', kind: 'hls', path: '/videos/missing/index.m3u8', status: 404 },
    ];
    for (const { id, query, kind, path: cdnPath, status } of cases) {
      const answer = await call(server, 'GET', `/media/${id}/playback${query}`, { token });
      const data = answer.body.data as { kind: string; url: string; thumbnailUrl: string };
      expect(data.kind).toBe(kind);
      expect(data.url).toBe(`${PUBLIC_CDN}${cdnPath}`);
      expect(data.thumbnailUrl).toMatch(new RegExp(`^${PUBLIC_CDN}/.+/thumb\\.jpg$`));
      const fetched = await fetch(onLoopback(data.url), { headers: { Referer: 'https://app.veltrane.vn/' } });
      expect(fetched.status, cdnPath).toBe(status);
      expect((await fetch(onLoopback(data.thumbnailUrl), { headers: { Referer: 'https://app.veltrane.vn/' } })).status).toBe(200);
    }
  });

  it("answers an embedded video with the video host's page, which the CDN serves to any page", async () => {
    const token = await tokenOf('admin@veltrane.test');
    for (const query of ['', '?player=embed']) {
      const data = (await call(server, 'GET', `/media/${demo.embedVideo}/playback${query}`, { token })).body.data;
      expect(data).toMatchObject({ kind: 'embed', url: `${cdn.origin}/embed/demo-library/demo-embed` });
      expect((await fetch((data as { url: string }).url)).status).toBe(200);
    }
  });

  it('refuses playback of a document and an unknown player', async () => {
    const token = await tokenOf('admin@veltrane.test');
    expect((await call(server, 'GET', `/media/${demo.slidesPdf}/playback`, { token })).status).toBe(400);
    expect((await call(server, 'GET', `/media/${demo.lessonHls}/playback?player=flash`, { token })).status).toBe(422);
    expect((await call(server, 'GET', '/media/no-such-media/playback', { token })).status).toBe(404);
  });

  it('sends small documents through the API and large ones, images too, to the CDN', async () => {
    const token = await tokenOf('admin@veltrane.test');
    const fileUrl = async (id: string) => (await call(server, 'GET', `/media/${id}/file-url`, { token })).body.data as { url: string; sizeBytes: number };
    for (const id of [demo.slidesPdf, demo.onePagePdf]) {
      expect((await fileUrl(id)).url).toBe(`/api/v1/media/${id}/content`);
    }
    const book = await fileUrl(demo.bookPdf);
    expect(book.url).toBe(`${cdn.origin}/${PDFS.bookPdf.path}`);
    expect(book.sizeBytes).toBeGreaterThan(600 * 1024);
    const part = await fetch(book.url, { headers: { Range: 'bytes=0-1023' } });
    expect(part.status).toBe(206);
    expect(Buffer.from(await part.arrayBuffer()).subarray(0, 5).toString()).toBe('%PDF-');
    const cover = await fileUrl(stableMediaId(orgIdBySlug(server, 'veltrane'), 'cover1'));
    expect(cover.url).toBe(`${PUBLIC_CDN}/${demo.courseCovers[0]}`);
  });

  it('serves file content with byte ranges to the bearer of a token', async () => {
    const token = await tokenOf('admin@veltrane.test');
    const file = fs.readFileSync(path.join(root, PDFS.slidesPdf.path));
    const part = await content(demo.slidesPdf, token, { range: 'bytes=100-199' });
    expect(part.status).toBe(206);
    expect(part.headers.get('content-range')).toBe(`bytes 100-199/${file.length}`);
    // Readable by the desktop window's page, Content-Range included.
    expect(part.headers.get('access-control-allow-origin')).toBe('app://localhost');
    expect(part.headers.get('access-control-expose-headers')).toContain('Content-Range');
    expect(Buffer.from(await part.arrayBuffer())).toEqual(file.subarray(100, 200));
    const whole = await content(demo.slidesPdf, token);
    expect(whole.status).toBe(200);
    expect(whole.headers.get('content-type')).toBe('application/pdf');
    expect(Buffer.from(await whole.arrayBuffer())).toEqual(file);
    const head = await content(demo.slidesPdf, token, { method: 'HEAD' });
    expect(head.headers.get('content-length')).toBe(String(file.length));
    expect((await content(demo.slidesPdf, token, { range: `bytes=${file.length}-` })).status).toBe(416);
    expect((await content(demo.missingVideo, token)).status).toBe(404);
  });
});

describe('who may use a media file', () => {
  // One course: chapter A holds lecture A1 (a video and a document) and A2; chapter B holds B1.
  const ids = { course: 'course-m', chapterA: 'chapter-m-a', chapterB: 'chapter-m-b', a1: 'lecture-m-a1', a2: 'lecture-m-a2', b1: 'lecture-m-b1' };
  const video = 'media-test-video';
  const doc = 'media-test-doc';
  const enrolment = 'enrolment-m';

  beforeAll(() => {
    const { db } = server.app.appContext;
    const org = orgIdBySlug(server, 'veltrane');
    const now = '2026-03-01T00:00:00.000Z';
    db.prepare('INSERT INTO courses (id, org_id, name, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)').run(ids.course, org, 'Khoá thử', 'published', now, now);
    const chapter = db.prepare('INSERT INTO chapters (id, course_id, name, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)');
    chapter.run(ids.chapterA, ids.course, 'A', 1, now, now);
    chapter.run(ids.chapterB, ids.course, 'B', 2, now, now);
    const lecture = db.prepare('INSERT INTO lectures (id, chapter_id, title, position, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)');
    lecture.run(ids.a1, ids.chapterA, 'A1', 1, 'published', now, now);
    lecture.run(ids.a2, ids.chapterA, 'A2', 2, 'published', now, now);
    lecture.run(ids.b1, ids.chapterB, 'B1', 1, 'published', now, now);
    const media = db.prepare(
      `INSERT INTO media (id, org_id, file_name, type, status, storage_path, playlist_path, created_at, updated_at)
       VALUES (?, ?, ?, ?, 'ready', ?, ?, ?, ?)`,
    );
    media.run(video, org, 'v.mp4', 'video', null, `${VIDEOS.lessonHls.dir}/index.m3u8`, now, now);
    media.run(doc, org, 'd.pdf', 'pdf', PDFS.onePagePdf.path, null, now, now);
    const item = db.prepare('INSERT INTO lecture_items (lecture_id, item_type, media_id, position, created_at) VALUES (?, ?, ?, ?, ?)');
    item.run(ids.a1, 'video', video, 1, now);
    item.run(ids.a1, 'document', doc, 2, now);
  });

  /** The three calls for a user; each answers the same status. */
  async function statuses(token: string | undefined): Promise<number[]> {
    const opts = token ? { token } : {};
    return [
      (await call(server, 'GET', `/media/${video}/playback`, opts)).status,
      (await call(server, 'GET', `/media/${doc}/file-url`, opts)).status,
      (await content(doc, token)).status,
    ];
  }

  it.each([
    { who: 'nobody signed in', email: null, status: 401 },
    { who: 'an admin of the organisation', email: 'admin@veltrane.test', status: 200 },
    { who: 'a teacher of the organisation', email: 'gv.sua@veltrane.test', status: 200 },
    { who: 'a teacher of another organisation', email: 'gv.saomai@veltrane.test', status: 403 },
    { who: 'a student of another organisation', email: 'hv.binh@veltrane.test', status: 403 },
    { who: 'a student without an enrolment', email: 'hv.an@veltrane.test', status: 403 },
  ])('$who: $status', async ({ email, status }) => {
    expect(await statuses(email ? await tokenOf(email) : undefined)).toEqual([status, status, status]);
  });

  // The test clock reads 2026-03-02T08:00Z.
  it.each([
    { enrolled: 'the course', resource: 'course', status: 200 },
    { enrolled: 'the chapter holding the item', resource: 'chapter', chapter: 'chapter-m-a', status: 200 },
    { enrolled: 'another chapter', resource: 'chapter', chapter: 'chapter-m-b', status: 403 },
    { enrolled: 'the lecture holding the item', resource: 'lecture', chapter: 'chapter-m-a', lecture: 'lecture-m-a1', status: 200 },
    { enrolled: 'another lecture of the chapter', resource: 'lecture', chapter: 'chapter-m-a', lecture: 'lecture-m-a2', status: 403 },
    { enrolled: 'the course, revoked', resource: 'course', state: 'revoked', status: 403 },
    { enrolled: 'the course, expired', resource: 'course', state: 'expired', status: 403 },
    { enrolled: 'the course, term ended yesterday', resource: 'course', termEnd: '2026-03-01T23:59:59.000Z', status: 403 },
    { enrolled: 'the course, term ends today', resource: 'course', termEnd: '2026-03-02', status: 200 },
    { enrolled: 'the course, term ended on the day before', resource: 'course', termEnd: '2026-03-01', status: 403 },
    { enrolled: 'the course, term starts tomorrow', resource: 'course', termStart: '2026-03-03T00:00:00.000Z', status: 403 },
  ])('a student enrolled in $enrolled: $status', async ({ resource, chapter, lecture, state, termStart, termEnd, status }) => {
    const { db } = server.app.appContext;
    db.prepare('DELETE FROM enrollments WHERE id = ?').run(enrolment);
    db.prepare(
      `INSERT INTO enrollments (id, org_id, student_id, resource_type, course_id, chapter_id, lecture_id, type, status,
         term_start, term_end, created_at, updated_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, 'grant', ?, ?, ?, '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z')`,
    ).run(
      enrolment,
      orgIdBySlug(server, 'veltrane'),
      userIdByEmail(server, 'hv.an@veltrane.test'),
      resource,
      ids.course,
      chapter ?? null,
      lecture ?? null,
      state ?? 'active',
      termStart ?? null,
      termEnd ?? null,
    );
    expect(await statuses(await tokenOf('hv.an@veltrane.test'))).toEqual([status, status, status]);
  });
});
