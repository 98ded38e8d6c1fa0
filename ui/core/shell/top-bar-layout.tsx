import { Menu } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import { Button } from "../ui/button";
import { Sheet } from "../ui/sheet";
import { BRAND } from "./breadcrumbs";
import { HeaderActions } from "./header-actions";
import { LinkedStudentBanner, useLinkedStudentMode } from "./linked-student-banner";
import { SideNavLinks, TopNavLinks } from "./nav-links";
import { STUDENT_NAV } from "./navigation";
import { ShellContent } from "./shell-content";
import { useNarrowWindow } from "./use-narrow-window";

export const OPEN_MENU_LABEL = "Mở menu điều hướng";
export const HOME_LINK_LABEL = "Veltrane, về trang chủ";
export const MAIN_NAVIGATION_LABEL = "Điều hướng chính";

/** The personal space: a top bar with the student list, and the page beneath. */
export function TopBarLayout() {
  const narrow = useNarrowWindow();
  const linkedStudent = useLinkedStudentMode();
  const [menuOpen, setMenuOpen] = useState(false);

  return (
    <div className="flex h-full flex-col bg-white text-slate-900 dark:bg-slate-950 dark:text-slate-100">
      {linkedStudent ? <LinkedStudentBanner /> : null}
      <header className="flex h-14 shrink-0 items-center gap-3 border-b border-slate-200 px-3 md:px-6 dark:border-slate-800">
        {narrow ? (
          <>
            <Button
              variant="ghost"
              size="icon"
              aria-label={OPEN_MENU_LABEL}
              aria-expanded={menuOpen}
              onClick={() => {
                setMenuOpen(true);
              }}
            >
              <Menu aria-hidden="true" />
            </Button>
            <Sheet open={menuOpen} onOpenChange={setMenuOpen} title={MAIN_NAVIGATION_LABEL}>
              <nav aria-label={MAIN_NAVIGATION_LABEL} className="p-2 pt-12">
                <SideNavLinks
                  entries={STUDENT_NAV}
                  onNavigate={() => {
                    setMenuOpen(false);
                  }}
                />
              </nav>
            </Sheet>
          </>
        ) : null}
        <Link to="/" aria-label={HOME_LINK_LABEL} className="flex items-center gap-2 rounded-md">
          <span aria-hidden="true" className="flex size-8 items-center justify-center rounded-md bg-sky-700 text-sm font-bold text-white">
            V
          </span>
          <span aria-hidden="true" className="font-semibold">
            {BRAND}
          </span>
        </Link>
        {narrow ? null : (
          <nav aria-label={MAIN_NAVIGATION_LABEL} className="ml-4">
            <TopNavLinks entries={STUDENT_NAV} />
          </nav>
        )}
        <HeaderActions hideSpaceLabel />
      </header>
      <ShellContent />
    </div>
  );
}
