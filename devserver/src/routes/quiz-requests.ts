import type { FastifyPluginCallback } from 'fastify';
import { quizRequestBodySchema } from '../../../ui/core/contract';
import { authenticate } from '../http/auth';
import { ok } from '../http/envelope';
import { parseInput } from '../http/validate';
import type { AppContext } from '../services/context';
import { contentLocked, findLecture, lectureCourse, openLearnerCourse, requireStudent } from '../services/learning-access';
import { createQuizRequest } from '../services/learning-quiz';

export function quizRequestRoutes(ctx: AppContext): FastifyPluginCallback {
  return (app, _options, done) => {
    app.post('/quiz-attempt-requests', (request, reply) => {
      const auth = authenticate(ctx, request);
      const org = requireStudent(auth);
      const body = parseInput(quizRequestBodySchema, request.body);
      const learner = openLearnerCourse(ctx, auth.user.id, org.orgId, lectureCourse(ctx, body.lectureId));
      const { lecture } = findLecture(learner, body.lectureId);
      if (!learner.state.byId.get(lecture.id)?.open) throw contentLocked();
      const created = createQuizRequest(ctx, auth.user.id, learner, lecture, body.note);
      return reply.status(201).send(ok(created));
    });
    done();
  };
}
