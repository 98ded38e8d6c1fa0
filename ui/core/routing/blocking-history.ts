import { NavigationType, parsePath, type HistoryRouterProps, type Location, type To } from "react-router";

/** The history a declarative router runs on (the library does not export its name). */
export type History = HistoryRouterProps["history"];

/** Asked before every move; true keeps the user where they are until the move is confirmed. */
export type BlockPredicate = (move: { readonly currentLocation: Location; readonly nextLocation: Location }) => boolean;

/** A move held back by a predicate, waiting for the user's answer. */
export interface BlockedMove {
  /** The predicate that held it back. */
  readonly by: BlockPredicate;
  readonly nextLocation: Location;
  /** Makes the move after all. */
  readonly proceed: () => void;
  /** Forgets the move and stays. */
  readonly reset: () => void;
}

type Listener = Parameters<History["listen"]>[0];

/**
 * A history that asks its predicates before every move: pushes and replaces made by the
 * app, and moves through the browser's own history (back, forward), which are undone and
 * replayed once confirmed. A move whose distance in the history is unknown (the address
 * typed by hand) cannot be undone and goes through. The inner history must notify its
 * listeners of pushes and replaces too (`v5Compat`).
 */
export class BlockingHistory implements History {
  readonly #inner: History;
  readonly #predicates = new Set<BlockPredicate>();
  readonly #blockedListeners = new Set<() => void>();
  #blocked: BlockedMove | null = null;
  /** Where the app is as far as it knows: during a browser move the inner history is already elsewhere. */
  #lastSeen: Location;
  /** Browser moves to pass without asking: the undoing of a held-back move, and a confirmed one. */
  #passPops = 0;
  #skipPops = 0;

  constructor(inner: History) {
    this.#inner = inner;
    this.#lastSeen = inner.location;
  }

  get action() {
    return this.#inner.action;
  }

  get location() {
    return this.#inner.location;
  }

  // The router calls these detached from the object, so they are bound to it.
  readonly createHref = (to: To) => this.#inner.createHref(to);

  readonly createURL = (to: To) => this.#inner.createURL(to);

  readonly encodeLocation = (to: To) => this.#inner.encodeLocation(to);

  readonly push = (to: To, state?: unknown) => {
    this.#guard(to, state, () => {
      this.#inner.push(to, state);
    });
  };

  readonly replace = (to: To, state?: unknown) => {
    this.#guard(to, state, () => {
      this.#inner.replace(to, state);
    });
  };

  readonly go = (delta: number) => {
    this.#inner.go(delta);
  };

  readonly listen = (listener: Listener): (() => void) => {
    return this.#inner.listen((update) => {
      if (update.action !== NavigationType.Pop) {
        listener(update);
        return;
      }
      if (this.#skipPops > 0) {
        // The undoing of a held-back move: the app never saw the move, so it sees nothing.
        this.#skipPops -= 1;
        return;
      }
      if (this.#passPops > 0) {
        this.#passPops -= 1;
        this.#lastSeen = update.location;
        listener(update);
        return;
      }
      const delta = update.delta;
      const by = delta === null ? undefined : this.#blockingPredicate(this.#lastSeen, update.location);
      if (by === undefined || delta === null) {
        this.#lastSeen = update.location;
        listener(update);
        return;
      }
      this.#skipPops += 1;
      this.#inner.go(-delta);
      this.#hold(by, update.location, () => {
        this.#passPops += 1;
        this.#inner.go(delta);
      });
    });
  };

  /** Starts asking `predicate` before every move; the returned function stops it. */
  block(predicate: BlockPredicate): () => void {
    this.#predicates.add(predicate);
    return () => {
      this.#predicates.delete(predicate);
      if (this.#blocked?.by === predicate) this.#setBlocked(null);
    };
  }

  /** The move waiting for an answer, if any. */
  blocked(): BlockedMove | null {
    return this.#blocked;
  }

  subscribe(onChange: () => void): () => void {
    this.#blockedListeners.add(onChange);
    return () => this.#blockedListeners.delete(onChange);
  }

  #guard(to: To, state: unknown, move: () => void) {
    const current = this.#inner.location;
    const next = this.#locationOf(to, state);
    const by = this.#blockingPredicate(current, next);
    if (by === undefined) {
      move();
      this.#lastSeen = this.#inner.location;
      return;
    }
    this.#hold(by, next, () => {
      move();
      this.#lastSeen = this.#inner.location;
    });
  }

  #blockingPredicate(currentLocation: Location, nextLocation: Location): BlockPredicate | undefined {
    if (this.#blocked) return undefined;
    for (const predicate of this.#predicates) {
      if (predicate({ currentLocation, nextLocation })) return predicate;
    }
    return undefined;
  }

  #hold(by: BlockPredicate, nextLocation: Location, move: () => void) {
    const held: BlockedMove = {
      by,
      nextLocation,
      proceed: () => {
        if (this.#blocked !== held) return;
        this.#setBlocked(null);
        move();
      },
      reset: () => {
        if (this.#blocked === held) this.#setBlocked(null);
      },
    };
    this.#setBlocked(held);
  }

  #setBlocked(move: BlockedMove | null) {
    this.#blocked = move;
    for (const onChange of this.#blockedListeners) onChange();
  }

  /** The app's moves name absolute paths: the router resolves relative ones before it pushes. */
  #locationOf(to: To, state: unknown): Location {
    const path = typeof to === "string" ? parsePath(to) : to;
    return {
      pathname: path.pathname ?? this.#inner.location.pathname,
      search: path.search ?? "",
      hash: path.hash ?? "",
      state: state ?? null,
      key: "",
    };
  }
}
