export { AppShell } from "./app-shell";
export {
  GuestOnly,
  RequireOrg,
  RequirePlatformAdmin,
  RequireRole,
  RequireSession,
  type LoginRedirectState,
  type PendingApprovalState,
} from "./guards";
export {
  ACCOUNT_ENTRY,
  ADMIN_NAV,
  PLATFORM_NAV,
  STUDENT_NAV,
  TEACHER_NAV,
  isEntryActive,
  navigationFor,
  pathMatches,
  type NavEntry,
} from "./navigation";
export { BREADCRUMB_WORDS, breadcrumbTrail, type Crumb } from "./breadcrumb-trail";
export { BreadcrumbLabelsProvider, useBreadcrumbLabel } from "./breadcrumb-labels";
export { Breadcrumbs } from "./breadcrumbs";
export { SidebarLayout } from "./sidebar-layout";
export { TopBarLayout } from "./top-bar-layout";
export { UserMenu } from "./user-menu";
export { LinkedStudentBanner, useLinkedStudentMode } from "./linked-student-banner";
export { exitLinkedStudentMode } from "./linked-student";
export { PageErrorBoundary } from "./page-error-boundary";
export { HomePage } from "./home-page";
export { PlaceholderPage } from "./placeholder-page";
export { UnderConstructionPage, UNDER_CONSTRUCTION_TITLE } from "./under-construction-page";
export { DesignSystemPage } from "./design-system-page";
export { ShellExtensionsProvider, useShellExtensions, type ShellExtensions } from "./extensions";
export { lazyPage, PageSuspense } from "./lazy-page";
