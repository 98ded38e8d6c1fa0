import { PanelLeft } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Link } from "react-router";
import { ROLE_LABELS } from "../session/roles";
import { useSession } from "../session/session-context";
import { Avatar } from "../ui/avatar";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { Sheet } from "../ui/sheet";
import { Breadcrumbs, BRAND } from "./breadcrumbs";
import { HeaderActions } from "./header-actions";
import { SideNavLinks } from "./nav-links";
import type { NavEntry } from "./navigation";
import { isNavigationToggleKey, readSidebarExpanded, sidebarCookie } from "./sidebar-state";
import { ShellContent } from "./shell-content";
import { useNarrowWindow } from "./use-narrow-window";
import { UNNAMED_USER } from "./user-menu";

export const NAVIGATION_GROUP = "Điều hướng";
export const TOGGLE_NAVIGATION_LABEL = "Bật/tắt thanh điều hướng";

interface SideNavigationProps {
  readonly entries: readonly NavEntry[];
  readonly collapsed: boolean;
  readonly onNavigate?: () => void;
}

function SideNavigation({ entries, collapsed, onNavigate }: SideNavigationProps) {
  const { session, profile } = useSession();
  const roleLabel = session ? ROLE_LABELS[session.user.role] : "";
  const fullName = profile?.fullName ?? session?.user.fullName ?? UNNAMED_USER;
  return (
    <div className="flex h-full flex-col gap-4 p-2">
      <Link
        to="/"
        onClick={onNavigate}
        className={cn("flex items-center gap-2 rounded-md px-2 py-1.5", collapsed && "justify-center px-0")}
      >
        <span aria-hidden="true" className="flex size-8 shrink-0 items-center justify-center rounded-md bg-sky-700 text-sm font-bold text-white">
          V
        </span>
        {collapsed ? (
          <span className="sr-only">{BRAND}</span>
        ) : (
          <span className="flex min-w-0 flex-col">
            <span className="font-semibold text-slate-900 dark:text-slate-50">{BRAND}</span>
            <span className="truncate text-[11px] font-medium tracking-wide text-slate-600 uppercase dark:text-slate-300">
              {roleLabel}
            </span>
          </span>
        )}
      </Link>
      <nav aria-label={NAVIGATION_GROUP} className="min-h-0 flex-1 overflow-y-auto">
        <p className={cn("px-2.5 pb-1 text-xs font-medium text-slate-600 dark:text-slate-300", collapsed && "sr-only")}>
          {NAVIGATION_GROUP}
        </p>
        <SideNavLinks entries={entries} collapsed={collapsed} {...(onNavigate ? { onNavigate } : {})} />
      </nav>
      <Link
        to="/account"
        onClick={onNavigate}
        aria-label={collapsed ? fullName : undefined}
        className={cn(
          "flex items-center gap-2 rounded-md p-1.5 hover:bg-slate-200/70 dark:hover:bg-slate-800",
          collapsed && "justify-center",
        )}
      >
        <Avatar name={fullName} imageUrl={profile?.avatarUrl ?? null} />
        {collapsed ? null : (
          <span className="flex min-w-0 flex-col text-sm">
            <span className="truncate font-medium text-slate-900 dark:text-slate-50">{fullName}</span>
            <span className="truncate text-xs text-slate-600 dark:text-slate-300">{roleLabel}</span>
          </span>
        )}
      </Link>
    </div>
  );
}

/** Staff spaces: a collapsible side navigation (a sheet in narrow windows), a header with the trail, the page. */
export function SidebarLayout({ entries }: { readonly entries: readonly NavEntry[] }) {
  const narrow = useNarrowWindow();
  const [expanded, setExpanded] = useState(() => readSidebarExpanded(document.cookie));
  const [sheetOpen, setSheetOpen] = useState(false);

  const toggle = () => {
    if (narrow) {
      setSheetOpen((open) => !open);
      return;
    }
    const next = !expanded;
    document.cookie = sidebarCookie(next);
    setExpanded(next);
  };

  // The latest toggle, for the key listener registered once.
  const toggleRef = useRef(toggle);
  useEffect(() => {
    toggleRef.current = toggle;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isNavigationToggleKey(event)) return;
      event.preventDefault();
      toggleRef.current();
    };
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("keydown", onKey);
    };
  }, []);

  const closeSheet = () => {
    setSheetOpen(false);
  };

  return (
    <div className="flex h-full bg-white text-slate-900 dark:bg-slate-950 dark:text-slate-100">
      {narrow ? (
        <Sheet open={sheetOpen} onOpenChange={setSheetOpen} title={NAVIGATION_GROUP}>
          <SideNavigation entries={entries} collapsed={false} onNavigate={closeSheet} />
        </Sheet>
      ) : (
        <aside
          id="side-navigation"
          data-state={expanded ? "expanded" : "collapsed"}
          className={cn(
            "shrink-0 border-r border-slate-200 bg-slate-50 transition-[width] dark:border-slate-800 dark:bg-slate-900",
            expanded ? "w-64" : "w-14",
          )}
        >
          <SideNavigation entries={entries} collapsed={!expanded} />
        </aside>
      )}
      <div className="flex min-w-0 flex-1 flex-col">
        <header className="flex h-14 shrink-0 items-center gap-3 border-b border-slate-200 px-3 dark:border-slate-800">
          <Button
            variant="ghost"
            size="icon"
            aria-label={TOGGLE_NAVIGATION_LABEL}
            aria-expanded={narrow ? sheetOpen : expanded}
            aria-controls={narrow ? undefined : "side-navigation"}
            onClick={toggle}
          >
            <PanelLeft aria-hidden="true" />
          </Button>
          <Breadcrumbs entries={entries} />
          <HeaderActions />
        </header>
        <ShellContent />
      </div>
    </div>
  );
}
