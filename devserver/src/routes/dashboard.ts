import type { FastifyPluginCallback } from 'fastify';
import type { DashboardSummary } from '../../../ui/core/contract';
import { authenticate, requireStaff } from '../http/auth';
import { ok } from '../http/envelope';
import type { AppContext } from '../services/context';

export function dashboardRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/dashboard/summary', (request) => {
      const org = requireStaff(authenticate(ctx, request));
      const count = (sql: string): number => (ctx.db.prepare(sql).get(org.orgId) as { n: number }).n;
      const summary: DashboardSummary = {
        classes: count('SELECT COUNT(*) AS n FROM classes WHERE org_id = ?'),
        students: count("SELECT COUNT(*) AS n FROM memberships WHERE org_id = ? AND role = 'student'"),
        courses: count('SELECT COUNT(*) AS n FROM courses WHERE org_id = ? AND deleted_at IS NULL'),
        lectures: count(
          `SELECT COUNT(*) AS n FROM lectures l JOIN chapters c ON c.id = l.chapter_id JOIN courses k ON k.id = c.course_id
            WHERE k.org_id = ? AND k.deleted_at IS NULL`,
        ),
        exams: count('SELECT COUNT(*) AS n FROM tests WHERE org_id = ?'),
        examSchedules: count('SELECT COUNT(*) AS n FROM exam_schedules WHERE org_id = ?'),
      };
      return ok(summary);
    });
    done();
  };
}
