import cors from '@fastify/cors';
import Fastify, { type FastifyInstance } from 'fastify';
import { defaultSettings, systemClock, type Clock, type ServerSettings } from './config';
import { openDatabase } from './db/connection';
import { migrate } from './db/migrate';
import { defaultCorsOrigins, isAllowedOrigin, type CorsOrigin } from './http/cors';
import { installEnvelopeHandlers } from './http/envelope';
import { redactUrl } from './http/redact';
import { accountRoutes } from './routes/account';
import { adminMemberRoutes } from './routes/admin-members';
import { authContextRoutes } from './routes/auth-context';
import { authSessionRoutes } from './routes/auth-sessions';
import { catalogRoutes } from './routes/catalog';
import { dashboardRoutes } from './routes/dashboard';
import { devMailPage, devRoutes } from './routes/dev';
import { devLearningRoutes } from './routes/dev-learning';
import { geoRoutes } from './routes/geo';
import { learnerRoutes } from './routes/learner';
import { linkedStudentRoutes } from './routes/linked-student';
import { mediaPlaybackRoutes } from './routes/media-playback';
import { meRoutes } from './routes/me';
import { passwordRecoveryRoutes } from './routes/password-recovery';
import { progressRoutes } from './routes/progress';
import { quizRequestRoutes } from './routes/quiz-requests';
import { referenceInstitutionRoutes } from './routes/reference-institutions';
import { registrationRoutes } from './routes/registration';
import { sseRoutes } from './routes/sse';
import { seedDemoData, type DemoAccount } from './seed';
import type { AppContext } from './services/context';
import { EventHub } from './services/event-hub';
import { Mailer, type StoredMail } from './services/outbox';

export const API_PREFIX = '/api/v1';

export interface BuildServerOptions {
  /** SQLite file (created with its folder when missing), or ':memory:'. */
  dbPath: string;
  /** When given (0 picks a free port), the server also starts listening on `host`. */
  port?: number;
  host?: string;
  corsOrigins?: CorsOrigin[];
  log?: boolean;
  /** Adds the development helpers (/api/v1/dev/..., /dev/mail). */
  devRoutes?: boolean;
  /** Seeds the demo data (idempotent) with this password for every demo account. */
  seed?: { demoPassword: string };
  settings?: Partial<ServerSettings>;
  clock?: Clock;
  onMail?: (mail: StoredMail) => void;
}

declare module 'fastify' {
  interface FastifyInstance {
    appContext: AppContext;
    demoAccounts: DemoAccount[];
  }
}

export async function buildServer(options: BuildServerOptions): Promise<FastifyInstance> {
  const db = openDatabase(options.dbPath);
  migrate(db);
  const clock = options.clock ?? systemClock;
  const nowIso = () => clock.now().toISOString();
  const ctx: AppContext = {
    db,
    settings: { ...defaultSettings, ...options.settings },
    clock,
    hub: new EventHub(),
    mailer: new Mailer(db, nowIso, options.onMail),
    nowIso,
  };
  const demoAccounts = options.seed ? await seedDemoData(ctx, options.seed) : [];

  const app = Fastify({
    logger: options.log
      ? {
          level: 'info',
          serializers: {
            req: (req: { method: string; url: string }) => ({ method: req.method, url: redactUrl(req.url) }),
          },
        }
      : false,
    // Event streams stay open; closing the server must not wait for them.
    forceCloseConnections: true,
  });
  app.decorate('appContext', ctx);
  app.decorate('demoAccounts', demoAccounts);

  // An empty JSON body counts as no body (clients send Content-Type on body-less POSTs).
  const parseJson = app.getDefaultJsonParser('error', 'error');
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (request, body, done) => {
    const text = typeof body === 'string' ? body : body.toString('utf8');
    if (text.trim() === '') done(null, undefined);
    else void parseJson(request, text, done);
  });

  const allowed = options.corsOrigins ?? defaultCorsOrigins;
  await app.register(cors, {
    origin: (origin, callback) => {
      callback(null, origin === undefined || isAllowedOrigin(origin, allowed));
    },
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS'],
    maxAge: 600,
  });
  installEnvelopeHandlers(app);

  await app.register(
    async (api) => {
      await api.register(authSessionRoutes(ctx));
      await api.register(authContextRoutes(ctx));
      await api.register(meRoutes(ctx));
      await api.register(accountRoutes(ctx));
      await api.register(linkedStudentRoutes(ctx));
      await api.register(dashboardRoutes(ctx));
      await api.register(adminMemberRoutes(ctx));
      await api.register(registrationRoutes(ctx));
      await api.register(passwordRecoveryRoutes(ctx));
      await api.register(referenceInstitutionRoutes(ctx));
      await api.register(catalogRoutes(ctx));
      await api.register(learnerRoutes(ctx));
      await api.register(progressRoutes(ctx));
      await api.register(quizRequestRoutes(ctx));
      await api.register(mediaPlaybackRoutes(ctx));
      if (options.devRoutes) await api.register(devRoutes(ctx));
      if (options.devRoutes) await api.register(devLearningRoutes(ctx));
    },
    { prefix: API_PREFIX },
  );
  await app.register(sseRoutes(ctx));
  await app.register(geoRoutes());
  if (options.devRoutes) await app.register(devMailPage(ctx));

  app.addHook('preClose', (done) => {
    ctx.hub.closeAll();
    done();
  });
  app.addHook('onClose', (_instance, done) => {
    db.close();
    done();
  });

  if (options.port !== undefined) await app.listen({ host: options.host ?? '127.0.0.1', port: options.port });
  return app;
}
