import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { membershipRoleSchema, permissionSchema } from '../../../ui/core/contract';
import { ok } from '../http/envelope';
import { notFound } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import { addMember, changeMember, removeMember } from '../services/memberships';
import { findUserByEmail, findUserById } from '../services/users';

const outboxQuery = z.object({ to: z.string().max(254).optional() });

const userRef = z.union([z.object({ userId: z.string().min(1) }), z.object({ email: z.string().email() })]);
const orgRef = z.union([z.object({ orgId: z.string().min(1) }), z.object({ orgSlug: z.string().min(1) })]);
const devMembershipBody = z.intersection(
  z.intersection(userRef, orgRef),
  z.discriminatedUnion('action', [
    z.object({ action: z.literal('add'), role: membershipRoleSchema, permission: permissionSchema.default('view') }),
    z.object({ action: z.literal('update'), role: membershipRoleSchema, permission: permissionSchema.default('view') }),
    z.object({ action: z.literal('remove') }),
  ]),
);

/** Development helpers (mail outbox, membership changes); registered only in dev mode. */
export function devRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/dev/outbox', (request) => {
      const { to } = parseInput(outboxQuery, request.query);
      return ok(ctx.mailer.list(to));
    });

    app.post('/dev/memberships', (request) => {
      const body = parseInput(devMembershipBody, request.body);
      const user = 'userId' in body ? findUserById(ctx.db, body.userId) : findUserByEmail(ctx.db, body.email);
      if (!user) throw notFound(messages.userNotFound);
      const org = (
        'orgId' in body
          ? ctx.db.prepare('SELECT id FROM organizations WHERE id = ?').get(body.orgId)
          : ctx.db.prepare('SELECT id FROM organizations WHERE slug = ?').get(body.orgSlug)
      ) as { id: string } | undefined;
      if (!org) throw notFound(messages.organizationNotFound);
      if (body.action === 'remove') removeMember(ctx, org.id, user.id);
      else {
        const change = { orgId: org.id, userId: user.id, role: body.role, permission: body.permission };
        if (body.action === 'add') addMember(ctx, change);
        else changeMember(ctx, change);
      }
      return ok(null);
    });
    done();
  };
}

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

/** A plain page listing the latest mail, for people running the server by hand. */
export function devMailPage(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/dev/mail', (_request, reply) => {
      const rows = ctx.mailer
        .list(undefined, 100)
        .map(
          (m) =>
            `<tr><td>${escapeHtml(m.createdAt)}</td><td>${escapeHtml(m.to)}</td><td>${escapeHtml(m.subject)}</td>` +
            `<td><pre>${escapeHtml(m.body)}</pre></td></tr>`,
        )
        .join('');
      return reply
        .type('text/html; charset=utf-8')
        .send(
          `<!doctype html><meta charset="utf-8"><title>Hộp thư đi</title>` +
            `<style>body{font-family:sans-serif}td{border-top:1px solid #ccc;vertical-align:top;padding:4px}</style>` +
            `<h1>Hộp thư đi</h1><table><tr><th>Thời gian</th><th>Đến</th><th>Tiêu đề</th><th>Nội dung</th></tr>${rows}</table>`,
        );
    });
    done();
  };
}
