import type { FastifyError, FastifyInstance } from 'fastify';
import type { ErrorBody } from '../../../ui/core/contract';
import { HttpError } from './errors';

export function ok<T>(data: T): { data: T } {
  return { data };
}

const GENERIC_NAMES: Record<number, string> = {
  400: 'BadRequestError',
  401: 'UnauthorizedError',
  403: 'ForbiddenError',
  404: 'NotFoundError',
  405: 'MethodNotAllowedError',
  409: 'ConflictError',
  413: 'PayloadTooLargeError',
  415: 'UnsupportedMediaTypeError',
  422: 'ValidationError',
  429: 'TooManyRequestsError',
};

function toErrorBody(error: FastifyError | HttpError | Error): { status: number; body: ErrorBody } {
  if (error instanceof HttpError) {
    const body: ErrorBody = { error: error.errorName, message: error.message };
    if (error.details) body.details = error.details;
    if (error.code) body.code = error.code;
    return { status: error.statusCode, body };
  }
  const status = 'statusCode' in error && typeof error.statusCode === 'number' ? error.statusCode : 500;
  if (status >= 500) {
    return { status: 500, body: { error: 'InternalServerError', message: 'Internal server error' } };
  }
  return { status, body: { error: GENERIC_NAMES[status] ?? 'BadRequestError', message: error.message } };
}

/** Every failure, ours or the framework's, leaves as the error envelope. */
export function installEnvelopeHandlers(app: FastifyInstance): void {
  app.setErrorHandler((error, request, reply) => {
    const { status, body } = toErrorBody(error as FastifyError);
    if (status >= 500) request.log.error({ err: error }, 'request failed');
    return reply.status(status).send(body);
  });
  app.setNotFoundHandler((request, reply) => {
    const body: ErrorBody = { error: 'NotFoundError', message: `Route ${request.method} ${request.url.split('?')[0]} not found` };
    return reply.status(404).send(body);
  });
}
