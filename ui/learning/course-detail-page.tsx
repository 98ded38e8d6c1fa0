import { useQuery } from "@tanstack/react-query";
import { BookOpen } from "lucide-react";
import { useMemo } from "react";
import { useParams } from "react-router";
import { now } from "../core/clock/clock";
import type { CatalogCourseDetail } from "../core/contract";
import { longDuration } from "../core/format/durations";
import { accessState, dedupeGrants, midnightOf, serverImageUrl } from "../core/learning";
import { QueryContent } from "../core/query/query-content";
import { useBreadcrumbLabel } from "../core/shell/breadcrumb-labels";
import { Avatar } from "../core/ui/avatar";
import { EmptyState } from "../core/ui/empty-state";
import { PageFrame } from "../core/ui/page-frame";
import { RefreshButton } from "../core/ui/refresh-button";
import { catalogCourseQuery } from "./catalog-calls";
import { playerPath } from "./catalog-paths";
import { courseFacts } from "./course-facts";
import { ChapterCard } from "./course-curriculum";
import { CourseDetailSide } from "./course-detail-side";
import type { Coverage } from "./coverage";
import { courseGrantsQuery, ENROLMENT_KEYS, useGrantedChapters, useGrantedLectures } from "./enrollment-calls";
import { learningKeys } from "./keys";
import { useEnrolment } from "./use-enrolment";

export const COURSE_FAILED = "Không tải được nội dung khoá học.";
const NOTHING: ReadonlySet<string> = new Set();

/** A catalogue course: what it holds, and enrolment in the whole course, a chapter or a lecture. */
export function CourseDetailPage() {
  const { courseId = "" } = useParams();
  const course = useQuery(catalogCourseQuery(courseId));
  useBreadcrumbLabel(courseId, course.data?.title);
  const refreshed = [
    learningKeys.catalogCourse(courseId),
    learningKeys.grantedCourses(),
    learningKeys.grantedChapters(),
    learningKeys.grantedLectures(),
  ];
  return (
    <PageFrame
      width="wide"
      title={course.data?.title ?? "Khoá học"}
      description={course.data?.description || undefined}
      back={{ to: "/courses", label: "Khoá học" }}
      actions={<RefreshButton queryKeys={refreshed} />}
    >
      <QueryContent query={course} failure={COURSE_FAILED} skeletonRows={6}>
        {(detail) => <CourseDetail course={detail} />}
      </QueryContent>
    </PageFrame>
  );
}

function CourseDetail({ course }: { readonly course: CatalogCourseDetail }) {
  const grants = useQuery(courseGrantsQuery());
  const chapters = useGrantedChapters();
  const lectures = useGrantedLectures();
  const today = midnightOf(now());
  const grant = useMemo(
    () => dedupeGrants(grants.data ?? [], today).find((candidate) => candidate.courseId === course.id) ?? null,
    [grants.data, today, course.id],
  );
  const access = grant === null ? null : accessState(grant, today);
  // Until the learner's grants are known, no enrol button is offered for something already held.
  const checking = grants.isPending || chapters.isPending || lectures.isPending;
  const coverage: Coverage = { access, grantedChapters: chapters.data ?? NOTHING, grantedLectures: lectures.data ?? NOTHING };
  const facts = useMemo(() => courseFacts(course), [course]);

  const courseEnrolment = useEnrolment("Không đăng ký được khoá học.", ENROLMENT_KEYS);
  const partEnrolment = useEnrolment("Không đăng ký được nội dung này.", ENROLMENT_KEYS);

  return (
    <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_20rem]">
      <div className="order-2 flex min-w-0 flex-col gap-6 lg:order-1">
        {course.instructor ? <InstructorCard instructor={course.instructor} /> : null}
        <section aria-labelledby="course-content" className="flex flex-col gap-4">
          <div>
            <h2 id="course-content" className="text-lg font-semibold text-slate-900 dark:text-slate-50">
              Nội dung khoá học
            </h2>
            <p className="text-sm text-slate-600 dark:text-slate-300">
              {course.chapterCount} chương · {course.lectureCount} bài
              {facts.videoSeconds > 0 ? ` · ${longDuration(facts.videoSeconds)} video` : ""}
            </p>
          </div>
          {course.curriculum.length === 0 ? (
            <EmptyState
              icon={BookOpen}
              title="Khoá học chưa có nội dung"
              description="Giảng viên chưa xuất bản chương nào cho khoá học này."
            />
          ) : (
            course.curriculum.map((chapter, index) => (
              <ChapterCard
                key={chapter.id}
                courseId={course.id}
                chapter={chapter}
                position={index + 1}
                coverage={coverage}
                busy={partEnrolment.isPending || checking}
                enrolChapter={(target) => {
                  partEnrolment.mutate({
                    courseId: course.id,
                    resourceType: "chapter",
                    resourceId: target.id,
                    destination: playerPath(course.id),
                    success: "Đã đăng ký chương.",
                  });
                }}
                enrolLecture={(_chapter, target) => {
                  partEnrolment.mutate({
                    courseId: course.id,
                    resourceType: "lecture",
                    resourceId: target.id,
                    destination: playerPath(course.id, target.id),
                    success: "Đã đăng ký bài giảng.",
                  });
                }}
              />
            ))
          )}
        </section>
      </div>
      <div className="order-1 lg:order-2">
        <CourseDetailSide
          course={course}
          facts={facts}
          grant={grant}
          access={access}
          checking={checking}
          enrolling={courseEnrolment.isPending}
          onEnrol={() => {
            courseEnrolment.mutate({
              courseId: course.id,
              resourceType: "course",
              resourceId: course.id,
              destination: playerPath(course.id),
              success: "Đã đăng ký khoá học.",
            });
          }}
        />
      </div>
    </div>
  );
}

function InstructorCard({ instructor }: { readonly instructor: NonNullable<CatalogCourseDetail["instructor"]> }) {
  return (
    <section
      aria-labelledby="course-instructor"
      className="flex items-center gap-4 rounded-lg border border-slate-200 bg-white p-4 dark:border-slate-800 dark:bg-slate-900"
    >
      <Avatar name={instructor.fullName} imageUrl={serverImageUrl(instructor.avatarUrl)} className="size-12 text-base" />
      <div className="flex flex-col">
        <h2 id="course-instructor" className="text-xs font-semibold tracking-wide text-slate-600 dark:text-slate-300">
          GIẢNG VIÊN
        </h2>
        <p className="font-semibold text-slate-900 dark:text-slate-50">{instructor.fullName}</p>
        {instructor.workplace ? <p className="text-sm text-slate-600 dark:text-slate-300">{instructor.workplace}</p> : null}
      </div>
    </section>
  );
}
