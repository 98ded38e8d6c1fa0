import type { FastifyPluginCallback } from 'fastify';
import { z } from 'zod';
import { parseInput } from '../http/validate';

/** Where the stand-in places every caller. */
export const STAND_IN_PLACE = { city: 'Hà Nội', country: 'Việt Nam' } as const;

const geoQuery = z.object({ fields: z.string().max(200).optional() });

/**
 * A stand-in for the IP-geolocation service at `/geo/json/` (outside the API): it answers in the
 * service's form, `{ status, city, country }`, limited to the members named in `fields`.
 */
export function geoRoutes(): FastifyPluginCallback {
  return (app, _options, done) => {
    app.get('/geo/json/', (request) => {
      const { fields } = parseInput(geoQuery, request.query);
      const answer: Record<string, string> = { status: 'success', ...STAND_IN_PLACE };
      if (fields === undefined) return answer;
      const wanted = new Set(fields.split(',').map((field) => field.trim()));
      return Object.fromEntries(Object.entries(answer).filter(([name]) => wanted.has(name)));
    });
    done();
  };
}
