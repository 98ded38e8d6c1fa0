export type CorsOrigin = string | RegExp;

/** The desktop host's own scheme, and any local browser origin (browser mode and tests). */
export const defaultCorsOrigins: CorsOrigin[] = [
  'app://localhost',
  /^http:\/\/127\.0\.0\.1(:\d+)?$/,
  /^http:\/\/localhost(:\d+)?$/,
];

export function isAllowedOrigin(origin: string, allowed: readonly CorsOrigin[]): boolean {
  return allowed.some((rule) => (typeof rule === 'string' ? rule === origin : rule.test(origin)));
}
