import { useEffect, useRef } from "react";
import { toast } from "../core/ui/toast";

export interface Openable {
  readonly id: string;
  readonly name: string;
  readonly open: boolean;
}

/**
 * Records whether each thing is open and gives the names of those that were known
 * to be locked and are open now. Things seen for the first time only set their baseline.
 */
export function newlyOpened(known: Map<string, boolean>, current: readonly Openable[]): string[] {
  const opened = current.filter((entry) => known.get(entry.id) === false && entry.open).map((entry) => entry.name);
  for (const entry of current) known.set(entry.id, entry.open);
  return opened;
}

export function announcementText(names: readonly string[]): string {
  return `Đã mở: ${names.join(", ")}`;
}

/**
 * Announces what opens while the page is shown, in one success toast per kind of data.
 * `current` is null until data fetched since the page opened arrive: the first such data
 * set the baseline and announce nothing.
 */
export function useUnlockAnnouncements(current: readonly Openable[] | null): void {
  const known = useRef(new Map<string, boolean>());
  useEffect(() => {
    if (current === null) return;
    const opened = newlyOpened(known.current, current);
    if (opened.length > 0) toast.success(announcementText(opened));
  }, [current]);
}
