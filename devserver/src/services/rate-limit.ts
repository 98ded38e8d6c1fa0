import type { AppContext } from './context';

/**
 * Counts one request in `bucket` and tells whether it stays within `limit` requests over the
 * last `windowSec` seconds. Refused requests are not counted.
 */
export function takeRateLimit(ctx: AppContext, bucket: string, limit: number, windowSec = 60): boolean {
  const now = ctx.clock.now();
  const since = new Date(now.getTime() - windowSec * 1000).toISOString();
  const { db } = ctx;
  return db.transaction(() => {
    db.prepare('DELETE FROM rate_limit_hits WHERE bucket = ? AND at <= ?').run(bucket, since);
    const { n } = db.prepare('SELECT COUNT(*) AS n FROM rate_limit_hits WHERE bucket = ?').get(bucket) as { n: number };
    if (n >= limit) return false;
    db.prepare('INSERT INTO rate_limit_hits (bucket, at) VALUES (?, ?)').run(bucket, now.toISOString());
    return true;
  })();
}
