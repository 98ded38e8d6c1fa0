import type { FastifyPluginCallback } from 'fastify';
import { contextBodySchema } from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import { forbidden, notFound } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import { issueAccessToken } from '../services/sessions';
import { buildSpaces, listMemberships, resolveOrgContext } from '../services/spaces';
import { isPlatformAdmin } from '../services/users';

export function authContextRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    // Issues a token of the same session that carries the chosen organisation.
    app.post('/auth/context', (request) => {
      const auth = authenticate(ctx, request);
      const { orgId } = parseInput(contextBodySchema, request.body);
      const org = resolveOrgContext(ctx.db, auth.user, orgId);
      if (!org) {
        throw isPlatformAdmin(auth.user) ? notFound(messages.organizationNotFound) : forbidden(messages.notMember);
      }
      return ok({
        accessToken: issueAccessToken(ctx, auth.session.id, org.orgId),
        org,
        spaces: buildSpaces(auth.user, listMemberships(ctx.db, auth.user.id), org),
      });
    });
    done();
  };
}
