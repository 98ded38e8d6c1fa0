import { contextAnswerSchema } from '../../ui/core/contract';
import { COURSE_KEYS, enrollmentId, LEARNER_EMAIL, stableId } from '../src/seed/learning';
import { call, orgIdBySlug, signIn, type ApiResult, type TestServer } from './helpers';

export { LEARNER_EMAIL };

export const courseId = (name: keyof typeof COURSE_KEYS): string => stableId(`course:${COURSE_KEYS[name]}`);
export const lectureId = (key: string): string => stableId(`lecture:${key}`);
export const chapterId = (key: string): string => stableId(`chapter:${key}`);
export { enrollmentId };

/** Item ids of a seeded lecture, in order. */
export function itemIds(server: TestServer, lectureKey: string): number[] {
  return (
    server.app.appContext.db
      .prepare('SELECT id FROM lecture_items WHERE lecture_id = ? ORDER BY position')
      .all(lectureId(lectureKey)) as { id: number }[]
  ).map((r) => r.id);
}

/** A learner's token: a fresh sign-in carries their learning organisation. */
export async function learnerToken(server: TestServer, email = LEARNER_EMAIL): Promise<string> {
  return (await signIn(server, email)).accessToken;
}

/** A staff member's token inside the organisation's workspace. */
export async function workspaceToken(server: TestServer, email: string, slug = 'veltrane'): Promise<string> {
  const session = await signIn(server, email);
  const entered = await call(server, 'POST', '/auth/context', { token: session.accessToken, body: { orgId: orgIdBySlug(server, slug) } });
  return contextAnswerSchema.parse(entered.body.data).accessToken;
}

/** The data of a successful answer (parse it with its schema). */
export function dataOf(result: ApiResult): unknown {
  if (result.status >= 300) throw new Error(`${result.status} ${result.body.message ?? ''}`);
  return result.body.data;
}
