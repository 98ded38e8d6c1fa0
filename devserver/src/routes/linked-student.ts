import type { FastifyPluginCallback } from 'fastify';
import { linkedStudentSwitchBodySchema } from '../../../ui/core/contract';
import { authenticate, requireStaff } from '../http/auth';
import { ok } from '../http/envelope';
import { conflict, forbidden, notFound } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import { createLinkedStudent, findLinkedStudent } from '../services/linked-students';
import { toSessionUser } from '../services/session-user';
import { issueAccessToken, openDeviceSession } from '../services/sessions';
import { defaultContextOrgId, listMemberships, resolveOrgContext } from '../services/spaces';
import { canUseSystem } from '../services/users';

/** A staff member's linked student: created in the current workspace, entered from it. */
export function linkedStudentRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.post('/me/linked-student', (request) => {
      const auth = authenticate(ctx, request);
      const org = requireStaff(auth);
      const existing = findLinkedStudent(ctx, auth.user);
      if (existing) throw conflict(messages.linkedStudentExists);
      const student = createLinkedStudent(ctx, auth.user, org);
      return ok({ id: student.id, fullName: student.full_name, email: student.email });
    });

    // Opens a session of the linked student on this device; its token carries the student's learning organisation.
    app.post('/auth/linked-student/switch', (request) => {
      const auth = authenticate(ctx, request);
      requireStaff(auth);
      const device = parseInput(linkedStudentSwitchBodySchema, request.body);
      const student = findLinkedStudent(ctx, auth.user);
      if (!student) throw notFound(messages.linkedStudentNotFound);
      if (!canUseSystem(student.status)) throw forbidden(messages.suspended);
      const { sessionId, refreshToken } = openDeviceSession(ctx, student, device, {
        ipAddress: request.ip,
        userAgent: request.headers['user-agent'] ?? null,
      });
      const orgId = defaultContextOrgId(listMemberships(ctx.db, student.id));
      const org = orgId ? (resolveOrgContext(ctx.db, student, orgId) ?? null) : null;
      return ok({
        accessToken: issueAccessToken(ctx, sessionId, org ? org.orgId : null),
        refreshToken,
        user: toSessionUser(ctx.db, student, org),
      });
    });
    done();
  };
}
