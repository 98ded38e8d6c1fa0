import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { institutionKindSchema, type ReferenceInstitution } from '../../../ui/core/contract/registration';
import { ok } from '../http/envelope';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';

const institutionQuery = z.object({ type: institutionKindSchema });

/** Known schools and companies, offered when people name theirs; open to everyone. */
export function referenceInstitutionRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/reference-institutions', (request) => {
      const { type } = parseInput(institutionQuery, request.query);
      const rows = ctx.db
        .prepare('SELECT id, type, name FROM reference_institutions WHERE type = ?')
        .all(type) as ReferenceInstitution[];
      return ok(rows.sort((a, b) => a.name.localeCompare(b.name, 'vi')));
    });
    done();
  };
}
