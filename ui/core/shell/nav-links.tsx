import { Tooltip } from "radix-ui";
import { Link, useLocation } from "react-router";
import { cn } from "../ui/cn";
import { isEntryActive, type NavEntry } from "./navigation";

export interface NavLinksProps {
  readonly entries: readonly NavEntry[];
  /** Icons only, each title as a tooltip. */
  readonly collapsed?: boolean;
  readonly onNavigate?: () => void;
}

/** The side navigation's list of entries, the active one marked. */
export function SideNavLinks({ entries, collapsed = false, onNavigate }: NavLinksProps) {
  const { pathname } = useLocation();
  return (
    <ul className="flex flex-col gap-0.5">
      {entries.map((entry) => {
        const active = isEntryActive(entry, pathname);
        const link = (
          <Link
            to={entry.to}
            aria-current={active ? "page" : undefined}
            aria-label={collapsed ? entry.title : undefined}
            onClick={onNavigate}
            className={cn(
              "flex h-9 items-center gap-3 rounded-md px-2.5 text-sm text-slate-700 hover:bg-slate-200/70 focus-visible:outline-2 focus-visible:outline-sky-600 dark:text-slate-200 dark:hover:bg-slate-800",
              active && "bg-sky-100 font-medium text-sky-900 hover:bg-sky-100 dark:bg-sky-950 dark:text-sky-100 dark:hover:bg-sky-950",
              collapsed && "justify-center px-0",
            )}
          >
            <entry.icon aria-hidden="true" className="size-4 shrink-0" />
            {collapsed ? null : <span className="truncate">{entry.title}</span>}
          </Link>
        );
        return (
          <li key={entry.to}>
            {collapsed ? (
              <Tooltip.Root>
                <Tooltip.Trigger asChild>{link}</Tooltip.Trigger>
                <Tooltip.Portal>
                  <Tooltip.Content side="right" sideOffset={8} className="z-50 rounded bg-slate-900 px-2 py-1 text-xs text-white dark:bg-slate-100 dark:text-slate-900">
                    {entry.title}
                  </Tooltip.Content>
                </Tooltip.Portal>
              </Tooltip.Root>
            ) : (
              link
            )}
          </li>
        );
      })}
    </ul>
  );
}

/** The top bar's row of links. */
export function TopNavLinks({ entries }: { readonly entries: readonly NavEntry[] }) {
  const { pathname } = useLocation();
  return (
    <ul className="flex items-center gap-1">
      {entries.map((entry) => {
        const active = isEntryActive(entry, pathname);
        return (
          <li key={entry.to}>
            <Link
              to={entry.to}
              aria-current={active ? "page" : undefined}
              className={cn(
                "inline-flex h-9 items-center gap-2 rounded-md px-3 text-sm text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-sky-600 dark:text-slate-200 dark:hover:bg-slate-800",
                active && "bg-sky-100 font-medium text-sky-900 hover:bg-sky-100 dark:bg-sky-950 dark:text-sky-100 dark:hover:bg-sky-950",
              )}
            >
              <entry.icon aria-hidden="true" className="size-4" />
              {entry.title}
            </Link>
          </li>
        );
      })}
    </ul>
  );
}
