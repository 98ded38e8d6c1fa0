import type { FastifyPluginCallback } from 'fastify';
import type { Profile } from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import type { AppContext } from '../services/context';
import { listMemberships } from '../services/spaces';
import { findUserById } from '../services/users';

export function meRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/me', (request) => {
      const { user, org } = authenticate(ctx, request);
      const linked = user.linked_student_id ? findUserById(ctx.db, user.linked_student_id) : undefined;
      // The current context, else the organisation the user owns.
      const owned = listMemberships(ctx.db, user.id).find((m) => m.isOwner);
      const profile: Profile = {
        id: user.id,
        email: user.email,
        fullName: user.full_name,
        avatarUrl: user.avatar_url,
        phone: user.phone,
        status: user.status,
        createdAt: user.created_at,
        platformRole: user.platform_role,
        linkedStudent: linked ? { id: linked.id, fullName: linked.full_name, email: linked.email } : null,
        org: org
          ? { orgId: org.orgId, orgName: org.name, isOwner: org.isOwner }
          : owned
            ? { orgId: owned.orgId, orgName: owned.orgName, isOwner: true }
            : null,
      };
      return ok(profile);
    });
    done();
  };
}
