import { createContext, useContext, useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { BlockedMove, BlockingHistory, BlockPredicate } from "./blocking-history";

export const BlockingHistoryContext = createContext<BlockingHistory | null>(null);

export type NavigationBlocker =
  | { readonly state: "unblocked" }
  | {
      readonly state: "blocked";
      readonly nextLocation: BlockedMove["nextLocation"];
      readonly proceed: () => void;
      readonly reset: () => void;
    };

const UNBLOCKED: NavigationBlocker = { state: "unblocked" };

/**
 * Holds back every move for which `shouldBlock` answers true, until the caller proceeds or
 * resets. Only the moves this caller held back are reported to it.
 */
export function useNavigationBlocker(shouldBlock: BlockPredicate): NavigationBlocker {
  const history = useContext(BlockingHistoryContext);
  if (!history) throw new Error("useNavigationBlocker needs the app's router (AppRouter or TestRouter)");
  const latest = useRef(shouldBlock);
  useEffect(() => {
    latest.current = shouldBlock;
  });
  const [own] = useState<BlockPredicate>(() => (move: Parameters<BlockPredicate>[0]) => latest.current(move));
  useEffect(() => history.block(own), [history, own]);
  const blocked = useSyncExternalStore(
    (onChange) => history.subscribe(onChange),
    () => history.blocked(),
  );
  if (!blocked || blocked.by !== own) return UNBLOCKED;
  return { state: "blocked", nextLocation: blocked.nextLocation, proceed: blocked.proceed, reset: blocked.reset };
}
