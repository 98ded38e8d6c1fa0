import { useCallback, useEffect, useRef, useState } from "react";

export const MINIMUM_SPIN_MS = 600;

/**
 * A spinning state that lasts while `busy` is true and, after each `start`, at
 * least `minimumMs`, so a fast refresh still shows that something happened.
 */
export function useMinimumSpin(busy: boolean, minimumMs = MINIMUM_SPIN_MS): { spinning: boolean; start: () => void } {
  const [holding, setHolding] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const start = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    setHolding(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setHolding(false);
    }, minimumMs);
  }, [minimumMs]);

  return { spinning: busy || holding, start };
}
