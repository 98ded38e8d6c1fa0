import { useCallback, useState } from "react";
import { useLocation } from "react-router";
import type { ItemId } from "../core/contract";
import { isRecord } from "../core/contract";

/** The navigation state that opens a lecture on one of its items. */
export interface LectureNavigationState {
  readonly itemId: ItemId;
}

export function itemIdFromState(state: unknown): string | null {
  if (!isRecord(state)) return null;
  const { itemId } = state;
  return typeof itemId === "string" || typeof itemId === "number" ? String(itemId) : null;
}

/**
 * The item the learner asked for: the one named by the navigation state, reset to it
 * whenever the lecture or the state changes, until the learner picks another.
 */
export function useRequestedItem(lectureId: string) {
  const location = useLocation();
  const fromState = itemIdFromState(location.state);
  const resetKey = `${lectureId}|${location.key}`;
  const [choice, setChoice] = useState<{ readonly key: string; readonly id: string | null }>({ key: resetKey, id: fromState });
  const requested = choice.key === resetKey ? choice.id : fromState;
  const select = useCallback(
    (id: ItemId) => {
      setChoice({ key: resetKey, id: String(id) });
    },
    [resetKey],
  );
  return { requested, select };
}
