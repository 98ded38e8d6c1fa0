export interface ThrottledWriter<T> {
  /** Asks for `value` to be written; values asked for while waiting merge into the latest one. */
  schedule(value: T): void;
}

/**
 * Writes at most once per `intervalMs`. A value is written at once when the
 * previous write ended at least `intervalMs` ago; otherwise, and while a write
 * runs, only the latest value is kept and written when the interval has passed
 * since that write ended. Writes never overlap; a failed write is dropped.
 */
export function createThrottledWriter<T>(
  write: (value: T) => Promise<void>,
  intervalMs: number,
  now: () => number = Date.now,
): ThrottledWriter<T> {
  let pending: { value: T } | null = null;
  let running = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let lastEnded = Number.NEGATIVE_INFINITY;

  function run(): void {
    if (!pending) return;
    const { value } = pending;
    pending = null;
    running = true;
    void write(value)
      .catch(() => undefined)
      .finally(() => {
        running = false;
        lastEnded = now();
        if (pending) plan();
      });
  }

  function plan(): void {
    if (running || timer !== null) return;
    const wait = lastEnded + intervalMs - now();
    if (wait <= 0) {
      run();
      return;
    }
    timer = setTimeout(() => {
      timer = null;
      run();
    }, wait);
  }

  return {
    schedule(value) {
      pending = { value };
      plan();
    },
  };
}
