import { useQuery } from "@tanstack/react-query";
import { ArrowLeft, Check, Clock, Lock, PlayCircle } from "lucide-react";
import type { ReactNode } from "react";
import { Link, useParams } from "react-router";
import { now } from "../core/clock/clock";
import type { CatalogItem, CurriculumChapter, CurriculumLecture, LearnerCurriculum } from "../core/contract";
import type { CourseGrant } from "../core/learning/access";
import { CourseThumbnail } from "../core/learning/course-thumbnail";
import { ItemList } from "../core/learning/item-list";
import { lockText } from "../core/learning/lock-text";
import { ProgressBar } from "../core/learning/progress-bar";
import { accessText, chapterOrdinal, lectureOrdinal } from "../core/learning/texts";
import { queryView } from "../core/query/query-view";
import { useBreadcrumbLabel } from "../core/shell/breadcrumb-labels";
import { Badge } from "../core/ui/badge";
import { Button } from "../core/ui/button";
import { cn } from "../core/ui/cn";
import { EmptyState } from "../core/ui/empty-state";
import { ErrorBlock } from "../core/ui/error-block";
import { LoadingSkeleton } from "../core/ui/loading-skeleton";
import { PageFrame } from "../core/ui/page-frame";
import { RefreshButton } from "../core/ui/refresh-button";
import { courseAccessMessage, curriculumQuery, type CourseAccessMessage } from "./curriculum-calls";
import { learningKeys } from "./keys";
import { firstOpenLecture, nextLecture } from "./next-lecture";

export const COURSE_FAILED = "Không tải được nội dung khoá học.";
const BACK = { to: "/courses", label: "Khoá học" };

/** The notices that replace the course page when the learner may not study it now, by the server's message. */
export const COURSE_NOTICES: Readonly<Record<CourseAccessMessage, { readonly title: string; readonly text: string }>> = {
  "Course has not started yet": {
    title: "Khoá học chưa bắt đầu",
    text: "Khoá học sẽ tự mở khi đến ngày bắt đầu. Bạn có thể quay lại sau.",
  },
  "Course is not published": {
    title: "Khoá học đang tạm đóng",
    text: "Giảng viên đang tạm đóng khoá học này. Quyền học của bạn vẫn còn, bạn học tiếp được ngay khi khoá học mở lại.",
  },
  "Course no longer exists": {
    title: "Khoá học không còn nữa",
    text: "Khoá học này đã được gỡ. Liên hệ giảng viên nếu bạn cần hỗ trợ.",
  },
  "Course access has expired": {
    title: "Quyền học đã hết hạn",
    text: "Thời hạn học khoá này đã kết thúc. Bạn có thể đăng ký lại nếu khoá học vẫn mở.",
  },
  "Course access is no longer valid": {
    title: "Khoá học không còn hiệu lực",
    text: "Quyền học khoá này của bạn không còn hiệu lực. Liên hệ giảng viên nếu bạn cần hỗ trợ.",
  },
};

/** The notice for a failed curriculum, by the server's message as sent; null for other failures. */
export function courseNotice(error: unknown): { readonly title: string; readonly text: string } | null {
  const message = courseAccessMessage(error);
  return message === null ? null : COURSE_NOTICES[message];
}

const lecturePath = (courseId: string, lectureId: string) =>
  `/learn/${encodeURIComponent(courseId)}/lectures/${encodeURIComponent(lectureId)}`;

/** The course's term as a grant that is active and published, for the access text. */
function termGrant(curriculum: LearnerCurriculum): CourseGrant {
  return {
    id: "",
    courseId: "",
    name: curriculum.course.name,
    type: null,
    status: "active",
    termStart: curriculum.course.termStart ?? null,
    termEnd: curriculum.course.termEnd ?? null,
    thumbnailUrl: null,
    courseStatus: "published",
  };
}

function asCatalogItems(lecture: CurriculumLecture): CatalogItem[] {
  return lecture.items.map((item) => ({
    itemType: item.itemType,
    title: item.title ?? null,
    media: { durationSec: item.durationSec ?? null, pages: item.pages ?? null },
    exam: { questionCount: item.questionCount ?? null, durationMin: item.durationMin ?? null },
  }));
}

function ProgressSide({ courseId, curriculum }: { readonly courseId: string; readonly curriculum: LearnerCurriculum }) {
  const { progress } = curriculum.course;
  const next = nextLecture(curriculum);
  const complete = progress.totalLectures > 0 && progress.percent >= 100;
  const again = complete ? firstOpenLecture(curriculum) : null;
  return (
    <aside className="flex flex-col gap-4 self-start rounded-lg border border-slate-200 bg-white p-4 dark:border-slate-700 dark:bg-slate-900">
      <CourseThumbnail url={curriculum.course.thumbnailUrl} className="rounded-md" />
      <div className="flex flex-col gap-2">
        <div className="flex items-baseline justify-between gap-2">
          <span className="text-xs font-semibold tracking-wide text-slate-600 dark:text-slate-300">TIẾN ĐỘ</span>
          <span className="text-lg font-semibold text-slate-900 dark:text-slate-50">{progress.percent}%</span>
        </div>
        <ProgressBar percent={progress.percent} label="Tiến độ khoá học" />
        <p className="text-sm text-slate-600 dark:text-slate-300">
          {progress.completedLectures}/{progress.totalLectures} bài giảng
        </p>
      </div>
      <p className="flex items-center gap-1.5 text-sm text-slate-600 dark:text-slate-300">
        <Clock aria-hidden="true" className="size-4 shrink-0" />
        {accessText(termGrant(curriculum), now())}
      </p>
      {next ? (
        <div className="flex flex-col gap-2">
          <Button asChild>
            <Link to={lecturePath(courseId, next.lecture.id)}>{progress.completedLectures > 0 ? "Học tiếp" : "Bắt đầu học"}</Link>
          </Button>
          <p className="text-sm text-slate-600 dark:text-slate-300">
            Tiếp theo: {next.position} · {next.lecture.title}
          </p>
        </div>
      ) : complete ? (
        <div className="flex flex-col gap-2">
          <Badge tone="success" className="w-fit">
            Bạn đã hoàn thành khoá học
          </Badge>
          {again ? (
            <Button asChild variant="outline">
              <Link to={lecturePath(courseId, again.lecture.id)}>Xem lại từ đầu</Link>
            </Button>
          ) : null}
        </div>
      ) : null}
    </aside>
  );
}

function LectureRow({
  courseId,
  lecture,
  index,
  isNext,
}: {
  readonly courseId: string;
  readonly lecture: CurriculumLecture;
  readonly index: number;
  readonly isNext: boolean;
}) {
  const lockLine = lecture.locked ? lockText(lecture.lockReason) : null;
  const Icon = lecture.completed ? Check : lecture.locked ? Lock : PlayCircle;
  const studied = !lecture.completed && !isNext && lecture.progressPercent >= 1 && lecture.progressPercent <= 99;
  const content = (
    <>
      <span className="w-14 shrink-0 text-xs font-semibold text-slate-600 dark:text-slate-300">{lectureOrdinal(index + 1)}</span>
      <Icon
        aria-hidden="true"
        className={cn(
          "mt-0.5 size-5 shrink-0",
          lecture.completed ? "text-emerald-600 dark:text-emerald-400" : "text-slate-500 dark:text-slate-400",
          isNext && "text-sky-700 dark:text-sky-400",
        )}
      />
      <span className="flex min-w-0 flex-1 flex-col gap-1">
        <span className="flex flex-wrap items-center gap-2">
          <span className="font-medium text-slate-900 dark:text-slate-50">{lecture.title}</span>
          {isNext ? <Badge tone="info">Tiếp theo</Badge> : null}
          {studied ? <span className="text-xs text-slate-600 dark:text-slate-300">Đã học {lecture.progressPercent}%</span> : null}
        </span>
        {lecture.locked && lecture.lockReason && lockLine ? (
          <span className="flex items-center gap-1 text-xs text-slate-600 dark:text-slate-300">
            <Lock aria-hidden="true" className="size-3" />
            {lockLine}
          </span>
        ) : null}
        <ItemList items={asCatalogItems(lecture)} />
      </span>
    </>
  );
  const classes = "flex w-full items-start gap-3 px-4 py-3 text-left";
  if (lecture.locked) {
    return (
      <li>
        <div title={lockLine ?? undefined} aria-disabled="true" data-locked="true" className={cn(classes, "cursor-not-allowed opacity-75")}>
          {content}
        </div>
      </li>
    );
  }
  return (
    <li>
      <Link to={lecturePath(courseId, lecture.id)} className={cn(classes, "hover:bg-slate-50 dark:hover:bg-slate-800")}>
        {content}
      </Link>
    </li>
  );
}

function ChapterCard({
  courseId,
  chapter,
  index,
  nextId,
}: {
  readonly courseId: string;
  readonly chapter: CurriculumChapter;
  readonly index: number;
  readonly nextId: string | null;
}) {
  const { completedLectures, totalLectures, percent } = chapter.progress;
  const complete = totalLectures > 0 && percent >= 100;
  return (
    <section
      aria-label={chapter.name}
      className="overflow-hidden rounded-lg border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900"
    >
      <header className="flex flex-wrap items-start justify-between gap-3 border-b border-slate-200 px-4 py-3 dark:border-slate-700">
        <div className="flex min-w-0 flex-col gap-1">
          <span className="text-xs font-semibold text-sky-800 dark:text-sky-300">{chapterOrdinal(index + 1)}</span>
          <h3 className="font-semibold text-slate-900 dark:text-slate-50">{chapter.name}</h3>
          {chapter.description ? <p className="text-sm text-slate-600 dark:text-slate-300">{chapter.description}</p> : null}
        </div>
        <div className="flex w-32 flex-col items-end gap-1">
          <span className="flex items-center gap-1 text-sm text-slate-700 dark:text-slate-200">
            {complete ? <Check aria-label="Đã hoàn thành" className="size-4 text-emerald-600 dark:text-emerald-400" /> : null}
            {completedLectures}/{totalLectures} bài
          </span>
          <ProgressBar percent={percent} label={`Tiến độ ${chapter.name}`} />
        </div>
      </header>
      {chapter.lectures.length === 0 ? (
        <p className="px-4 py-3 text-sm text-slate-600 dark:text-slate-300">Chương này chưa có bài giảng.</p>
      ) : (
        <ul className="divide-y divide-slate-100 dark:divide-slate-800">
          {chapter.lectures.map((lecture, lectureIndex) => (
            <LectureRow key={lecture.id} courseId={courseId} lecture={lecture} index={lectureIndex} isNext={lecture.id === nextId} />
          ))}
        </ul>
      )}
    </section>
  );
}

function CourseContent({ courseId, curriculum }: { readonly courseId: string; readonly curriculum: LearnerCurriculum }) {
  const nextId = nextLecture(curriculum)?.lecture.id ?? null;
  return (
    <div className="grid gap-6 lg:grid-cols-[20rem_minmax(0,1fr)]">
      <ProgressSide courseId={courseId} curriculum={curriculum} />
      <div className="flex min-w-0 flex-col gap-4">
        <div className="flex flex-wrap items-baseline justify-between gap-2">
          <h2 className="text-lg font-semibold text-slate-900 dark:text-slate-50">Nội dung khoá học</h2>
          <span className="text-sm text-slate-600 dark:text-slate-300">
            {curriculum.chapters.length} chương · {curriculum.course.progress.totalLectures} bài
          </span>
        </div>
        {curriculum.chapters.length === 0 ? (
          <EmptyState title="Khoá học chưa có nội dung" description="Giảng viên chưa xuất bản chương nào cho khoá học này." />
        ) : (
          curriculum.chapters.map((chapter, index) => (
            <ChapterCard key={chapter.id} courseId={courseId} chapter={chapter} index={index} nextId={nextId} />
          ))
        )}
      </div>
    </div>
  );
}

function BackOnly({ children }: { readonly children: ReactNode }) {
  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-6 p-4 md:p-6">
      <Link
        to={BACK.to}
        className="inline-flex w-fit items-center gap-1 text-sm text-slate-600 hover:text-slate-900 dark:text-slate-300 dark:hover:text-white"
      >
        <ArrowLeft aria-hidden="true" className="size-4" />
        {BACK.label}
      </Link>
      {children}
    </div>
  );
}

/** The learner's course: progress, what to study next, and every chapter and lecture with its lock. */
export function CoursePage() {
  const { courseId = "" } = useParams();
  const curriculum = useQuery(curriculumQuery(courseId));
  useBreadcrumbLabel(courseId, curriculum.data?.course.name);
  const data = curriculum.data;

  if (data === undefined) {
    const notice = curriculum.isError ? courseNotice(curriculum.error) : null;
    if (notice) {
      return (
        <BackOnly>
          <EmptyState icon={Lock} title={notice.title} description={notice.text} />
        </BackOnly>
      );
    }
    const view = queryView(curriculum, COURSE_FAILED);
    return <BackOnly>{view.error !== null ? <ErrorBlock message={view.error} onRetry={view.onRetry} /> : <LoadingSkeleton rows={6} />}</BackOnly>;
  }

  return (
    <PageFrame
      width="wide"
      title={data.course.name}
      description={data.course.description ?? undefined}
      back={BACK}
      actions={<RefreshButton queryKeys={[learningKeys.curriculum(courseId)]} />}
    >
      <CourseContent courseId={courseId} curriculum={data} />
    </PageFrame>
  );
}
