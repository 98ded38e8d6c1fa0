import type { ReactNode } from "react";

export const BRAND = "Veltrane";
export const TAGLINE = "Nền tảng học thiết kế vi mạch — bài giảng, đề thi và theo dõi tiến độ trong một hệ thống.";

export interface AuthLayoutProps {
  readonly title: string;
  readonly description?: ReactNode;
  readonly children: ReactNode;
  readonly footer?: ReactNode;
}

function BrandMark({ className }: { readonly className?: string }) {
  return (
    <svg aria-hidden="true" className={className}>
      <use href="/icons.svg#logo" />
    </svg>
  );
}

/**
 * The frame of the signed-out screens: in wide windows a side panel with the
 * brand beside the form column, in narrow ones the form column headed by the brand.
 */
export function AuthLayout({ title, description, children, footer }: AuthLayoutProps) {
  return (
    <div className="grid min-h-full bg-white text-slate-900 lg:grid-cols-[minmax(0,5fr)_minmax(0,7fr)] dark:bg-slate-950 dark:text-slate-100">
      <aside className="hidden flex-col justify-between bg-sky-900 p-10 text-white lg:flex dark:bg-slate-900">
        <div className="flex items-center gap-3">
          <BrandMark className="size-9" />
          <span className="text-2xl font-semibold tracking-tight">{BRAND}</span>
        </div>
        <p className="max-w-md text-lg leading-relaxed text-sky-50 dark:text-slate-200">{TAGLINE}</p>
        <span aria-hidden="true" />
      </aside>
      <main className="flex flex-col items-center justify-center px-6 py-10">
        <div className="w-full max-w-sm">
          <div className="mb-8 flex items-center gap-2 lg:hidden">
            <BrandMark className="size-8" />
            <span className="text-xl font-semibold tracking-tight">{BRAND}</span>
          </div>
          <header className="mb-6 grid gap-1.5">
            <h1 className="text-2xl font-semibold tracking-tight">{title}</h1>
            {description && <p className="text-sm text-slate-600 dark:text-slate-300">{description}</p>}
          </header>
          {children}
          {footer && <div className="mt-6 text-center text-sm text-slate-600 dark:text-slate-300">{footer}</div>}
        </div>
      </main>
    </div>
  );
}
