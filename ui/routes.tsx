// The route table of the UI: every screen behind its guards. This is the one
// place where the features meet the shell; screens not built yet stand in as placeholders.
// Pages and the shell itself load on demand, so the first screen loads only what it shows:
// import them here through `lazyPage`, never directly.
import type { ReactNode } from "react";
import { Navigate, type RouteObject } from "react-router";
import { accountRoutes, guestAuthRoutes, LinkedStudentCard, openAuthRoutes } from "./auth/routes";
import { useViewAsStudent } from "./auth/use-view-as-student";
import type { SessionRole } from "./core/contract";
import { learningRoutes } from "./learning/routes";
import type { ShellExtensions } from "./core/shell/extensions";
import { GuestOnly, RequireOrg, RequirePlatformAdmin, RequireRole, RequireSession } from "./core/shell/guards";
import { lazyPage, PageSuspense } from "./core/shell/lazy-page";

const AppShell = lazyPage(async () => (await import("./core/shell/app-shell")).AppShell);
const HomePage = lazyPage(async () => (await import("./core/shell/home-page")).HomePage);
const DesignSystemPage = lazyPage(async () => (await import("./core/shell/design-system-page")).DesignSystemPage);
const PlaceholderPage = lazyPage(async () => (await import("./core/shell/placeholder-page")).PlaceholderPage);

const STAFF: readonly SessionRole[] = ["admin", "teacher"];
const STUDENT: readonly SessionRole[] = ["student"];

interface Guards {
  readonly platformAdmin?: boolean;
  readonly org?: boolean;
  readonly roles?: readonly SessionRole[];
}

/** Wraps a shell page in its guards, outermost first: platform administrator, organisation, role. */
function guarded(element: ReactNode, { platformAdmin = false, org = false, roles }: Guards = {}): ReactNode {
  let wrapped = element;
  if (roles) wrapped = <RequireRole roles={roles}>{wrapped}</RequireRole>;
  if (org) wrapped = <RequireOrg>{wrapped}</RequireOrg>;
  if (platformAdmin) wrapped = <RequirePlatformAdmin>{wrapped}</RequirePlatformAdmin>;
  return wrapped;
}

/** Shell routes sharing one page and one set of guards. */
function shellPages(paths: readonly string[], page: ReactNode, guards?: Guards): RouteObject[] {
  return paths.map((path) => ({ path, element: guarded(page, guards) }));
}

const placeholder = (name: string) => <PlaceholderPage name={name} />;

const signedOutRoutes: RouteObject[] = [
  ...guestAuthRoutes.map(({ path, element }) => ({
    path,
    element: (
      <GuestOnly>
        <PageSuspense>{element}</PageSuspense>
      </GuestOnly>
    ),
  })),
  ...openAuthRoutes.map(({ path, element }) => ({ path, element: <PageSuspense>{element}</PageSuspense> })),
];

const staffInOrg: Guards = { org: true, roles: STAFF };

const shellRoutes: RouteObject[] = [
  { index: true, element: <HomePage /> },
  ...accountRoutes.map(({ path, element }) => ({ path, element })),

  ...shellPages(["admin/users", "admin/users/:id"], placeholder("Người dùng"), { platformAdmin: true }),
  ...shellPages(["admin/organizations", "admin/organizations/:id"], placeholder("Tổ chức"), { platformAdmin: true }),
  ...shellPages(["admin/new"], placeholder("Tạo người dùng hoặc tổ chức"), { platformAdmin: true }),

  ...shellPages(["org"], placeholder("Quản lý tổ chức"), { org: true }),
  ...shellPages(["admin/settings", "admin/settings/approval"], placeholder("Cài đặt"), { org: true }),

  ...shellPages(
    [
      "admin/courses",
      "admin/courses/:id",
      "admin/courses/:id/content",
      "admin/courses/:id/students",
      "admin/courses/:id/unlock",
      "admin/courses/:id/students/:studentId",
      "admin/courses/:id/preview",
    ],
    placeholder("Khoá học"),
    staffInOrg,
  ),
  ...shellPages(["admin/lectures", "admin/lectures/:lectureId"], placeholder("Bài giảng"), staffInOrg),
  ...shellPages(["admin/classes", "admin/students", "admin/enrollments"], placeholder("Lớp & Học viên"), staffInOrg),
  ...shellPages(["admin/students/:studentId", "admin/classes/:id"], placeholder("Học viên và lớp"), staffInOrg),
  ...shellPages(
    [
      "admin/tests",
      "admin/questions",
      "admin/exam-schedules",
      "admin/requests",
      "admin/quiz-requests",
      "admin/attempt-requests",
      "admin/answer-reviews",
    ],
    placeholder("Bài kiểm tra"),
    staffInOrg,
  ),
  ...shellPages(["admin/questions/new", "admin/questions/:id"], placeholder("Câu hỏi"), staffInOrg),
  ...shellPages(
    ["admin/question-groups", "admin/question-groups/new", "admin/question-groups/:id"],
    placeholder("Nhóm câu hỏi"),
    staffInOrg,
  ),
  ...shellPages(["admin/tests/new", "admin/tests/:id"], placeholder("Đề thi"), staffInOrg),
  ...shellPages(["admin/tags"], placeholder("Thẻ nội dung"), staffInOrg),
  ...shellPages(
    [
      "admin/exam-schedules/new",
      "admin/exam-schedules/:id",
      "admin/exam-schedules/:id/results",
      "admin/exam-schedules/:id/attempts/:attemptId",
    ],
    placeholder("Lịch thi"),
    staffInOrg,
  ),

  ...learningRoutes.map(({ path, element }) => ({ path, element: guarded(element, { roles: STUDENT }) })),
  { path: "learn", element: <Navigate to="/courses" replace /> },
  ...shellPages(["progress"], placeholder("Tiến độ học tập"), { roles: STUDENT }),
  ...shellPages(["notifications"], placeholder("Thông báo"), { roles: ["admin", "teacher", "student"] }),
  ...shellPages(["exams", "exams/attempts/:attemptId/result"], placeholder("Bài thi"), { roles: STUDENT }),
  ...shellPages(["admin/analytics"], placeholder("Thống kê"), { roles: STAFF }),
  ...shellPages(["admin/media"], placeholder("Thư viện media"), { roles: STAFF }),
  ...shellPages(["admin/reports"], placeholder("Báo cáo"), staffInOrg),
  { path: "design-system", element: <DesignSystemPage /> },
];

export const appRoutes: RouteObject[] = [
  ...signedOutRoutes,
  {
    path: "/exams/:scheduleId/take",
    element: (
      <RequireSession>
        <PageSuspense>{guarded(placeholder("Làm bài thi"), { roles: STUDENT })}</PageSuspense>
      </RequireSession>
    ),
  },
  {
    path: "/",
    element: (
      <RequireSession>
        <PageSuspense>
          <AppShell />
        </PageSuspense>
      </RequireSession>
    ),
    children: shellRoutes,
  },
  { path: "*", element: <Navigate to="/" replace /> },
];

/** What the features add to the shell: filled in as they are built. */
export const shellExtensions: ShellExtensions = { LinkedStudentCard, useViewAsStudent };
