export interface NavigateOptions {
  readonly replace: boolean;
}

export type Navigate = (path: string, options: NavigateOptions) => void;

/** Moves to a route of the hash-based router from outside it. */
export const navigateInHash: Navigate = (path, { replace }) => {
  if (replace) window.location.replace(`#${path}`);
  else window.location.hash = path;
};
