import { lazy, Suspense, type ComponentType, type LazyExoticComponent, type ReactNode } from "react";
import { LoadingSkeleton } from "../ui/loading-skeleton";

/**
 * A page whose code loads the first time it is shown; `load` imports the page's
 * module dynamically and gives the page, as in
 * `lazyPage(async () => (await import("./sign-in-page")).SignInPage)`.
 * Render it inside `PageSuspense` (the shell's content area already is).
 */
export function lazyPage<Props extends object>(load: () => Promise<ComponentType<Props>>): LazyExoticComponent<ComponentType<Props>> {
  return lazy(async () => ({ default: await load() }));
}

/** The loading skeleton in a page's place while its code loads. */
export function PageSuspense({ children }: { readonly children: ReactNode }) {
  return <Suspense fallback={<LoadingSkeleton className="mx-auto w-full max-w-5xl p-4 md:p-6" />}>{children}</Suspense>;
}
