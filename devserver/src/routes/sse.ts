import type { OutgoingHttpHeaders } from 'node:http';
import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { authenticateToken } from '../http/auth';
import { unauthorized } from '../http/errors';
import { messages } from '../http/messages';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import type { StreamClient } from '../services/event-hub';
import { resolveOrgContext } from '../services/spaces';

const sseQuery = z.object({
  token: z.string().max(512).optional(),
  orgId: z.string().max(100).optional(),
});

function frame(event: string, data: unknown): string {
  return `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;
}

/** The event stream: named events with JSON data, kept alive by comment lines. */
export function sseRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/sse', (request, reply) => {
      const query = parseInput(sseQuery, request.query);
      const auth = authenticateToken(ctx, query.token);
      if (!auth) throw unauthorized(messages.invalidToken);
      // An organisation the user can no longer enter is not an error: the client moves on
      // after its own membership event, so the stream simply carries no organisation.
      const orgId = query.orgId && resolveOrgContext(ctx.db, auth.user, query.orgId) ? query.orgId : null;

      reply.hijack();
      const res = reply.raw;
      const headers: OutgoingHttpHeaders = {};
      for (const [name, value] of Object.entries(reply.getHeaders())) if (value !== undefined) headers[name] = value;
      res.writeHead(200, {
        ...headers,
        'content-type': 'text/event-stream; charset=utf-8',
        'cache-control': 'no-cache, no-transform',
        connection: 'keep-alive',
        'x-accel-buffering': 'no',
      });
      res.write(': connected\n\n');

      let open = true;
      const keepAlive = setInterval(() => res.write(': keep-alive\n\n'), ctx.settings.sseKeepAliveMs);
      keepAlive.unref();
      const client: StreamClient = {
        userId: auth.user.id,
        sessionId: auth.session.id,
        orgId,
        send: (event, data) => {
          if (open) res.write(frame(event, data));
        },
        close: () => {
          if (!open) return;
          cleanup();
          res.end();
        },
      };
      function cleanup(): void {
        open = false;
        clearInterval(keepAlive);
        ctx.hub.remove(client);
      }
      res.on('close', cleanup);
      ctx.hub.add(client);
    });
    done();
  };
}
