import {
  Building2,
  ChartColumn,
  CircleUserRound,
  ClipboardList,
  FileChartColumn,
  Film,
  GraduationCap,
  House,
  LayoutDashboard,
  School,
  Settings,
  Tags,
  Users,
  Bell,
  BookOpen,
  type LucideIcon,
} from "lucide-react";
import type { SessionUser } from "../contract";
import { effectiveSpaceMode } from "../session/spaces";
import type { Space } from "../session/types";

export interface NavEntry {
  readonly title: string;
  readonly to: string;
  readonly icon: LucideIcon;
  /** Further path prefixes that mark the entry active. */
  readonly alsoActive?: readonly string[];
}

export const STUDENT_NAV: readonly NavEntry[] = [
  { title: "Trang chủ", to: "/", icon: House },
  { title: "Khoá học", to: "/courses", icon: BookOpen, alsoActive: ["/learn"] },
  { title: "Bài thi", to: "/exams", icon: ClipboardList },
];

export const PLATFORM_NAV: readonly NavEntry[] = [
  { title: "Tổng quan", to: "/", icon: LayoutDashboard },
  { title: "Tổ chức", to: "/admin/organizations", icon: Building2 },
  { title: "Người dùng", to: "/admin/users", icon: Users },
  { title: "Thư viện media", to: "/admin/media", icon: Film },
  { title: "Thông báo", to: "/notifications", icon: Bell },
  { title: "Thống kê", to: "/admin/analytics", icon: ChartColumn },
];

const WORKSPACE_NAV_START: readonly NavEntry[] = [
  { title: "Tổng quan", to: "/", icon: LayoutDashboard },
  { title: "Quản lý tổ chức", to: "/org", icon: School },
  { title: "Lớp & Học viên", to: "/admin/classes", icon: GraduationCap, alsoActive: ["/admin/students", "/admin/enrollments"] },
  { title: "Khoá học", to: "/admin/courses", icon: BookOpen },
  { title: "Thư viện media", to: "/admin/media", icon: Film },
  { title: "Thẻ nội dung", to: "/admin/tags", icon: Tags },
  {
    title: "Bài kiểm tra",
    to: "/admin/tests",
    icon: ClipboardList,
    alsoActive: [
      "/admin/questions",
      "/admin/exam-schedules",
      "/admin/requests",
      "/admin/quiz-requests",
      "/admin/attempt-requests",
      "/admin/answer-reviews",
    ],
  },
  { title: "Thông báo", to: "/notifications", icon: Bell },
  { title: "Thống kê", to: "/admin/analytics", icon: ChartColumn },
];

export const TEACHER_NAV: readonly NavEntry[] = [
  ...WORKSPACE_NAV_START,
  { title: "Báo cáo", to: "/admin/reports", icon: FileChartColumn },
];

export const ADMIN_NAV: readonly NavEntry[] = [
  ...WORKSPACE_NAV_START,
  { title: "Cài đặt", to: "/admin/settings", icon: Settings },
];

/** Not in any list; the breadcrumbs and menus use it. */
export const ACCOUNT_ENTRY: NavEntry = { title: "Tài khoản", to: "/account", icon: CircleUserRound };

/** The entries of the layout's navigation for the user in the space they are in. */
export function navigationFor(user: SessionUser | null | undefined, space: Space | null): readonly NavEntry[] {
  if (!user) return STUDENT_NAV;
  switch (effectiveSpaceMode(user, space)) {
    case "platform":
      return PLATFORM_NAV;
    case "workspace":
      return user.role === "teacher" ? TEACHER_NAV : ADMIN_NAV;
    case "personal":
      return STUDENT_NAV;
  }
}

/** "/" matches only itself; any other prefix matches itself and the paths below it. */
export function pathMatches(prefix: string, path: string): boolean {
  if (prefix === "/") return path === "/";
  return path === prefix || path.startsWith(`${prefix}/`);
}

export function isEntryActive(entry: NavEntry, path: string): boolean {
  return pathMatches(entry.to, path) || (entry.alsoActive ?? []).some((prefix) => pathMatches(prefix, path));
}
