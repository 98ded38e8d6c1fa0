import type { AvailableUpdate } from "./updater";

/** One per UI: the last update found, the version last announced and the notifier's last check. */
interface UpdateState {
  known: AvailableUpdate | null;
  lastAnnounced: string | null;
  lastCheckAt: number;
}

let state: UpdateState = { known: null, lastAnnounced: null, lastCheckAt: 0 };
const listeners = new Set<() => void>();

export function updateState(): Readonly<UpdateState> {
  return state;
}

export function setUpdateState(change: Partial<UpdateState>): void {
  state = { ...state, ...change };
  for (const listener of listeners) listener();
}

export function subscribeUpdateState(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function resetUpdateStateForTests(): void {
  state = { known: null, lastAnnounced: null, lastCheckAt: 0 };
  listeners.clear();
}
