import { ChevronRight } from "lucide-react";
import { Fragment } from "react";
import { Link, useLocation } from "react-router";
import { useBreadcrumbLabels } from "./breadcrumb-labels";
import { breadcrumbTrail } from "./breadcrumb-trail";
import type { NavEntry } from "./navigation";

export const BRAND = "Veltrane";

const linkClass = "truncate text-slate-600 hover:text-slate-900 dark:text-slate-300 dark:hover:text-white";

export function Breadcrumbs({ entries }: { readonly entries: readonly NavEntry[] }) {
  const { pathname } = useLocation();
  const labels = useBreadcrumbLabels();
  const trail = breadcrumbTrail(entries, pathname, (segment) => labels.get(segment));
  if (trail.length === 0) return null;

  return (
    <nav aria-label="Đường dẫn" className="min-w-0">
      <ol className="flex min-w-0 items-center gap-1.5 text-sm">
        <li className="hidden items-center gap-1.5 md:flex">
          <Link to="/" className={linkClass}>
            {BRAND}
          </Link>
        </li>
        {trail.map((crumb, index) => {
          const last = index === trail.length - 1;
          return (
            <Fragment key={crumb.to}>
              <li aria-hidden="true" className={index === 0 ? "hidden md:block" : undefined}>
                <ChevronRight className="size-3.5 text-slate-500 dark:text-slate-400" />
              </li>
              <li className="min-w-0">
                {last ? (
                  <span aria-current="page" className="block truncate font-medium text-slate-900 dark:text-slate-50">
                    {crumb.label}
                  </span>
                ) : (
                  <Link to={crumb.to} className={`block ${linkClass}`}>
                    {crumb.label}
                  </Link>
                )}
              </li>
            </Fragment>
          );
        })}
      </ol>
    </nav>
  );
}
