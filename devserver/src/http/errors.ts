import { MISSING_ORG_CONTEXT_MESSAGE } from '../../../ui/core/contract';

/** A failure that the error handler turns into the envelope `{ error, message, details?, code? }`. */
export class HttpError extends Error {
  constructor(
    readonly statusCode: number,
    readonly errorName: string,
    message: string,
    readonly details?: unknown[],
    readonly code?: string,
  ) {
    super(message);
    this.name = 'HttpError';
  }
}

export const badRequest = (message: string) => new HttpError(400, 'BadRequestError', message);
export const unauthorized = (message = 'Authentication required') =>
  new HttpError(401, 'UnauthorizedError', message);
export const forbidden = (message = 'You do not have permission to do this') =>
  new HttpError(403, 'ForbiddenError', message);
export const missingOrgContext = () => new HttpError(403, 'ForbiddenError', MISSING_ORG_CONTEXT_MESSAGE);
export const notFound = (message: string) => new HttpError(404, 'NotFoundError', message);
export const conflict = (message: string) => new HttpError(409, 'ConflictError', message);
export const unprocessable = (message: string, details?: unknown[]) =>
  new HttpError(422, 'ValidationError', message, details);
export const tooManyRequests = (message = 'Too many requests, please wait a minute') =>
  new HttpError(429, 'TooManyRequestsError', message);
