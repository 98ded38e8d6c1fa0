import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { addMemberBodySchema, changeMemberBodySchema } from '../../../ui/core/contract';
import { authenticate, requirePlatformAdmin } from '../http/auth';
import { ok } from '../http/envelope';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import { addMember, changeMember, listMembers, removeMember } from '../services/memberships';

const orgParams = z.object({ id: z.string().min(1) });
const memberParams = orgParams.extend({ userId: z.string().min(1) });
const pageQuery = z.object({
  page: z.coerce.number().int().min(1).default(1),
  limit: z.coerce.number().int().min(1).max(200).default(100),
});

/** Platform administrators manage the members of any organisation. */
export function adminMemberRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/admin/organizations/:id/members', (request) => {
      requirePlatformAdmin(authenticate(ctx, request));
      const { id } = parseInput(orgParams, request.params);
      const { page, limit } = parseInput(pageQuery, request.query);
      return ok(listMembers(ctx, id, page, limit));
    });

    app.post('/admin/organizations/:id/members', (request, reply) => {
      requirePlatformAdmin(authenticate(ctx, request));
      const { id } = parseInput(orgParams, request.params);
      const body = parseInput(addMemberBodySchema, request.body);
      addMember(ctx, { orgId: id, ...body });
      return reply.status(201).send(ok(null));
    });

    app.patch('/admin/organizations/:id/members/:userId', (request) => {
      requirePlatformAdmin(authenticate(ctx, request));
      const { id, userId } = parseInput(memberParams, request.params);
      const body = parseInput(changeMemberBodySchema, request.body);
      changeMember(ctx, { orgId: id, userId, ...body });
      return ok(null);
    });

    app.delete('/admin/organizations/:id/members/:userId', (request) => {
      requirePlatformAdmin(authenticate(ctx, request));
      const { id, userId } = parseInput(memberParams, request.params);
      removeMember(ctx, id, userId);
      return ok(null);
    });
    done();
  };
}
