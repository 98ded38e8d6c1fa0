import { useQuery } from "@tanstack/react-query";
import { FileQuestion } from "lucide-react";
import { Link, useParams } from "react-router";
import { now } from "../core/clock/clock";
import type { CatalogCourseDetail, CatalogLecturePreview } from "../core/contract";
import { accessState, ItemKindIcon, itemOrdinal, itemSummary, midnightOf, PriceBadge, type CourseGrant } from "../core/learning";
import { QueryContent } from "../core/query/query-content";
import { useBreadcrumbLabel } from "../core/shell/breadcrumb-labels";
import { Button } from "../core/ui/button";
import { EmptyState } from "../core/ui/empty-state";
import { PageFrame } from "../core/ui/page-frame";
import { RefreshButton } from "../core/ui/refresh-button";
import { catalogCourseQuery, catalogLectureQuery } from "./catalog-calls";
import { courseDetailPath, playerPath } from "./catalog-paths";
import { courseGrantsQuery, useGrantedChapters, useGrantedLectures } from "./enrollment-calls";
import { learningKeys } from "./keys";
import { useEnrolment } from "./use-enrolment";

export const LECTURE_FAILED = "Không tải được bài giảng.";
const PREVIEW_ENROLMENT_KEYS = [learningKeys.grantedLectures(), learningKeys.progress()];

/**
 * Whether the learner may open a lecture: it is granted itself, its chapter is, or a grant
 * of the course is open.
 */
export function hasLectureAccess(
  courseId: string,
  lectureId: string,
  course: CatalogCourseDetail | undefined,
  grants: readonly CourseGrant[],
  grantedChapters: ReadonlySet<string> | undefined,
  grantedLectures: ReadonlySet<string> | undefined,
  nowMs: number,
): boolean {
  if (grantedLectures?.has(lectureId) === true) return true;
  const chapter = course?.curriculum.find((candidate) => candidate.lectures.some((lecture) => lecture.id === lectureId));
  if (chapter !== undefined && grantedChapters?.has(chapter.id) === true) return true;
  return grants.some((grant) => grant.courseId === courseId && accessState(grant, nowMs) === "open");
}

/** A lecture seen from the catalogue: its price, its items, and enrolment in it alone. */
export function LecturePreviewPage() {
  const { courseId = "", lectureId = "" } = useParams();
  const lecture = useQuery(catalogLectureQuery(courseId, lectureId));
  const course = useQuery(catalogCourseQuery(courseId));
  const courseTitle = course.data?.title;
  useBreadcrumbLabel(courseId, courseTitle);
  useBreadcrumbLabel(lectureId, lecture.data?.title);
  return (
    <PageFrame
      width="narrow"
      title={lecture.data?.title ?? "Bài giảng"}
      description={courseTitle === undefined ? undefined : `Bài giảng trong khoá ${courseTitle}`}
      back={{ to: courseDetailPath(courseId), label: courseTitle ?? "Khoá học" }}
      actions={
        <RefreshButton
          queryKeys={[learningKeys.catalogLecture(courseId, lectureId), learningKeys.catalogCourse(courseId), learningKeys.grantedLectures()]}
        />
      }
    >
      <QueryContent query={lecture} failure={LECTURE_FAILED} skeletonRows={4}>
        {(preview) => <LecturePreview courseId={courseId} lectureId={lectureId} lecture={preview} course={course.data} />}
      </QueryContent>
    </PageFrame>
  );
}

interface LecturePreviewProps {
  readonly courseId: string;
  readonly lectureId: string;
  readonly lecture: CatalogLecturePreview;
  readonly course: CatalogCourseDetail | undefined;
}

function LecturePreview({ courseId, lectureId, lecture, course }: LecturePreviewProps) {
  const grants = useQuery(courseGrantsQuery());
  const chapters = useGrantedChapters();
  const lectures = useGrantedLectures();
  const access = hasLectureAccess(courseId, lectureId, course, grants.data ?? [], chapters.data, lectures.data, midnightOf(now()));
  const enrolment = useEnrolment("Không đăng ký được bài giảng.", PREVIEW_ENROLMENT_KEYS);
  const destination = playerPath(courseId, lectureId);

  return (
    <div className="flex flex-col gap-6">
      <section
        aria-labelledby="lecture-price"
        className="flex flex-wrap items-center justify-between gap-4 rounded-lg border border-slate-200 bg-white p-4 dark:border-slate-800 dark:bg-slate-900"
      >
        <div className="flex flex-col gap-1">
          <h2 id="lecture-price" className="text-xs font-semibold tracking-wide text-slate-600 dark:text-slate-300">
            HỌC PHÍ BÀI NÀY
          </h2>
          <div className="text-lg">
            <PriceBadge priceVnd={lecture.priceVnd} />
          </div>
        </div>
        {access ? (
          <Button asChild>
            <Link to={destination}>Vào học</Link>
          </Button>
        ) : (
          <Button
            busy={enrolment.isPending}
            onClick={() => {
              enrolment.mutate({ courseId, resourceType: "lecture", resourceId: lectureId, destination, success: "Đã đăng ký bài giảng." });
            }}
          >
            Đăng ký bài giảng
          </Button>
        )}
      </section>
      <section aria-labelledby="lecture-items" className="flex flex-col gap-3">
        <div className="flex items-baseline gap-2">
          <h2 id="lecture-items" className="text-lg font-semibold text-slate-900 dark:text-slate-50">
            Nội dung bài giảng
          </h2>
          <span className="text-sm text-slate-600 dark:text-slate-300">{lecture.items.length} mục</span>
        </div>
        {lecture.items.length === 0 ? (
          <EmptyState
            icon={FileQuestion}
            title="Bài giảng chưa có nội dung"
            description="Giảng viên chưa thêm video hay slide cho bài giảng này."
          />
        ) : (
          <ol className="divide-y divide-slate-200 rounded-lg border border-slate-200 bg-white dark:divide-slate-800 dark:border-slate-800 dark:bg-slate-900">
            {lecture.items.map((item, index) => {
              const summary = itemSummary(item);
              return (
                <li key={index} className="flex items-center gap-3 p-3">
                  <span className="w-6 shrink-0 text-xs font-semibold text-slate-600 dark:text-slate-300">{itemOrdinal(index + 1)}</span>
                  <ItemKindIcon kind={summary.kind} className="text-slate-500 dark:text-slate-400" />
                  <div className="flex min-w-0 flex-1 flex-col">
                    <span className="truncate font-medium text-slate-900 dark:text-slate-50">{summary.name}</span>
                    {summary.name === summary.label ? null : (
                      <span className="text-xs text-slate-600 dark:text-slate-300">{summary.label}</span>
                    )}
                  </div>
                  {summary.meta === null ? null : (
                    <span className="shrink-0 text-sm text-slate-600 dark:text-slate-300">{summary.meta}</span>
                  )}
                </li>
              );
            })}
          </ol>
        )}
      </section>
    </div>
  );
}
