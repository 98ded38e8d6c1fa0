import { createContext, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from "react";

type Labels = ReadonlyMap<string, string>;

/** Names that pages give to the id segments of their paths while they are shown. */
export class BreadcrumbLabelStore {
  private labels: Labels = new Map();
  private readonly listeners = new Set<() => void>();

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  snapshot = (): Labels => this.labels;

  /** Registering the text a segment already has changes nothing. */
  register(segment: string, label: string): void {
    if (this.labels.get(segment) === label) return;
    this.update((next) => next.set(segment, label));
  }

  /** Removes the label only while it is still the one given, so a newer page's label survives. */
  unregister(segment: string, label: string): void {
    if (this.labels.get(segment) !== label) return;
    this.update((next) => next.delete(segment));
  }

  private update(change: (next: Map<string, string>) => void): void {
    const next = new Map(this.labels);
    change(next);
    this.labels = next;
    for (const listener of this.listeners) listener();
  }
}

const LabelsContext = createContext<BreadcrumbLabelStore | null>(null);

export function BreadcrumbLabelsProvider({ children }: { readonly children: ReactNode }) {
  const [store] = useState(() => new BreadcrumbLabelStore());
  return <LabelsContext.Provider value={store}>{children}</LabelsContext.Provider>;
}

/** The registered labels, following their changes; empty outside the shell. */
export function useBreadcrumbLabels(): Labels {
  const store = useContext(LabelsContext);
  return useSyncExternalStore(store?.subscribe ?? noSubscription, store?.snapshot ?? noLabels);
}

/**
 * Names an id segment of the current path (a course's name for its id) in the
 * breadcrumbs while the calling page is shown. Nothing happens until both are known.
 */
export function useBreadcrumbLabel(segment: string | number | null | undefined, label: string | null | undefined): void {
  const store = useContext(LabelsContext);
  const key = segment === null || segment === undefined ? null : String(segment);
  useEffect(() => {
    if (!store || key === null || !label) return;
    store.register(key, label);
    return () => {
      store.unregister(key, label);
    };
  }, [store, key, label]);
}

const EMPTY: Labels = new Map();
const noLabels = (): Labels => EMPTY;
const noSubscription = (): (() => void) => () => undefined;
