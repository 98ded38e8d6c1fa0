import { ArrowRight, School } from "lucide-react";
import { Link } from "react-router";
import type { SessionUser } from "../contract";
import { useSession, useSpace } from "../session/session-context";
import { effectiveSpaceMode } from "../session/spaces";
import type { SpaceMode } from "../session/types";
import { Badge } from "../ui/badge";
import { EmptyState } from "../ui/empty-state";
import { PageFrame } from "../ui/page-frame";
import { RefreshButton } from "../ui/refresh-button";
import { useShellExtensions } from "./extensions";
import { navigationFor, PLATFORM_NAV, type NavEntry } from "./navigation";
import { PlaceholderPage } from "./placeholder-page";

export const NO_LEARNING_ORG_TITLE = "Không gian cá nhân chưa có tổ chức học";
export const NO_LEARNING_ORG_TEXT =
  "Bạn chưa đăng ký vào một tổ chức nào để học. Nếu bạn giảng dạy hoặc quản lý một tổ chức, dùng bộ chọn không gian ở góc trên để vào tổ chức đó.";

const OVERVIEW_PATH = "/";

interface Greeting {
  readonly roleLabel: string;
  readonly description: string;
}

function greetingFor(mode: SpaceMode, user: SessionUser): Greeting {
  if (mode === "platform") {
    return { roleLabel: "Quản trị viên", description: "Quản lý người dùng và tổ chức trên toàn nền tảng." };
  }
  if (user.role === "teacher") {
    return { roleLabel: "Giảng viên", description: "Chuẩn bị bài giảng, media và đề thi cho lớp của bạn." };
  }
  return { roleLabel: "Quản trị viên", description: "Quản lý nội dung, học viên và cài đặt của tổ chức bạn sở hữu." };
}

/** "Mở " followed by the entry's title in lower case. */
export function tileText(entry: Pick<NavEntry, "title">): string {
  return `Mở ${entry.title.toLocaleLowerCase("vi-VN")}`;
}

function Tiles({ entries }: { readonly entries: readonly NavEntry[] }) {
  return (
    <ul className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
      {entries
        .filter((entry) => entry.to !== OVERVIEW_PATH)
        .map((entry) => (
          <li key={entry.to}>
            <Link
              to={entry.to}
              className="group flex h-full items-center gap-3 rounded-lg border border-slate-200 p-4 hover:border-sky-400 hover:bg-sky-50 focus-visible:outline-2 focus-visible:outline-sky-600 dark:border-slate-800 dark:hover:border-sky-700 dark:hover:bg-sky-950/50"
            >
              <span className="flex size-10 shrink-0 items-center justify-center rounded-md bg-sky-100 text-sky-800 dark:bg-sky-950 dark:text-sky-200">
                <entry.icon aria-hidden="true" className="size-5" />
              </span>
              <span className="min-w-0 flex-1 font-medium">{tileText(entry)}</span>
              <ArrowRight aria-hidden="true" className="size-4 text-slate-500 group-hover:text-sky-700 dark:text-slate-400" />
            </Link>
          </li>
        ))}
    </ul>
  );
}

function PersonalHome({ user, onRefresh }: { readonly user: SessionUser; readonly onRefresh: () => unknown }) {
  const { LearnerDashboard } = useShellExtensions();
  if (!user.org) {
    return (
      <PageFrame title="Trang chủ" actions={<RefreshButton onRefresh={onRefresh} />}>
        <EmptyState icon={School} title={NO_LEARNING_ORG_TITLE} description={NO_LEARNING_ORG_TEXT} />
      </PageFrame>
    );
  }
  return LearnerDashboard ? <LearnerDashboard /> : <PlaceholderPage name="Tổng quan học tập" />;
}

/** The home route: the learner's page in the personal space, a staff overview elsewhere. */
export function HomePage() {
  const { session, profile, refreshProfile } = useSession();
  const space = useSpace();
  const { LinkedStudentCard } = useShellExtensions();
  if (!session) return null;
  const { user } = session;
  const mode = effectiveSpaceMode(user, space);
  if (mode === "personal") return <PersonalHome user={user} onRefresh={refreshProfile} />;

  const greeting = greetingFor(mode, user);
  const entries = mode === "platform" ? PLATFORM_NAV : navigationFor(user, space);
  return (
    <PageFrame
      width="wide"
      title={`Xin chào, ${profile?.fullName ?? "…"}`}
      badges={<Badge tone="info">{greeting.roleLabel}</Badge>}
      description={greeting.description}
      actions={<RefreshButton onRefresh={refreshProfile} />}
    >
      <Tiles entries={entries} />
      {mode === "workspace" && LinkedStudentCard ? <LinkedStudentCard /> : null}
    </PageFrame>
  );
}
