import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import {
  changePasswordBodySchema,
  studentProfileBodySchema,
  teacherProfileBodySchema,
  updateMeBodySchema,
} from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import { forbidden, notFound, unauthorized } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import { verifyPassword } from '../security/passwords';
import {
  findStudentProfile,
  findTeacherProfile,
  isStaffAnywhere,
  listDeviceSessions,
  mayReadProfileOf,
  replacePassword,
  revokeAllSessions,
  revokeOwnSession,
  saveStudentProfile,
  saveTeacherProfile,
  updatePersonalData,
} from '../services/account';
import type { AppContext } from '../services/context';
import { findUserById } from '../services/users';

const sessionParams = z.object({ id: z.string().min(1).max(100) });
const profileParams = z.object({ id: z.string().min(1).max(100) });
const profileQuery = z.object({ type: z.literal('teacher') });

/** The signed-in user's own account: personal data, password, device sessions, profiles. */
export function accountRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.patch('/me', (request) => {
      const { user } = authenticate(ctx, request);
      const body = parseInput(updateMeBodySchema, request.body);
      updatePersonalData(ctx, user.id, body.fullName, body.phone);
      return ok(null);
    });

    // A wrong current password is a 401; the client tells it apart from an expired token by renewing once.
    app.post('/auth/me/password', async (request) => {
      const { user } = authenticate(ctx, request);
      const body = parseInput(changePasswordBodySchema, request.body);
      if (!(await verifyPassword(body.currentPassword, user.password_hash))) throw unauthorized(messages.wrongPassword);
      await replacePassword(ctx, user.id, body.newPassword);
      return ok(null);
    });

    app.get('/auth/sessions', (request) => {
      const { user } = authenticate(ctx, request);
      return ok(listDeviceSessions(ctx, user.id));
    });

    app.delete('/auth/sessions', (request) => {
      const { user } = authenticate(ctx, request);
      revokeAllSessions(ctx, user.id);
      return ok(null);
    });

    app.delete('/auth/sessions/:id', (request) => {
      const { user } = authenticate(ctx, request);
      const { id } = parseInput(sessionParams, request.params);
      if (!revokeOwnSession(ctx, user.id, id)) throw notFound(messages.sessionNotFound);
      return ok(null);
    });

    app.get('/users/:id/profile', (request) => {
      const { user } = authenticate(ctx, request);
      const { id } = parseInput(profileParams, request.params);
      parseInput(profileQuery, request.query);
      if (!findUserById(ctx.db, id)) throw notFound(messages.userNotFound);
      if (!mayReadProfileOf(ctx, user, id)) throw forbidden();
      const profile = findTeacherProfile(ctx, id);
      if (!profile) throw notFound(messages.profileNotFound);
      return ok(profile);
    });

    app.patch('/me/teacher-profile', (request) => {
      const { user } = authenticate(ctx, request);
      if (!isStaffAnywhere(ctx, user)) throw forbidden(messages.staffOnly);
      return ok(saveTeacherProfile(ctx, user.id, parseInput(teacherProfileBodySchema, request.body)));
    });

    app.get('/me/student-profile', (request) => {
      const { user } = authenticate(ctx, request);
      const profile = findStudentProfile(ctx, user.id);
      if (!profile) throw notFound(messages.profileNotFound);
      return ok(profile);
    });

    app.patch('/me/student-profile', (request) => {
      const { user } = authenticate(ctx, request);
      return ok(saveStudentProfile(ctx, user.id, parseInput(studentProfileBodySchema, request.body)));
    });
    done();
  };
}
