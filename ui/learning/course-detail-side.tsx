import { Link } from "react-router";
import type { CatalogCourseDetail } from "../core/contract";
import { longDuration } from "../core/format/durations";
import { CourseThumbnail, PriceBadge, termDateText, type AccessState, type CourseGrant } from "../core/learning";
import { Badge } from "../core/ui/badge";
import { Button } from "../core/ui/button";
import { playerPath } from "./catalog-paths";
import type { CourseFacts } from "./course-facts";

const NOTES: Readonly<Record<"open" | "upcoming" | "ended" | "other", string>> = {
  open: "Bạn học được toàn bộ khoá này.",
  upcoming: "Khoá học tự mở vào ngày bắt đầu. Trước đó bạn vẫn xem được nội dung bên dưới.",
  ended: "Quyền học khoá này của bạn đã hết hạn. Đăng ký lại để học tiếp.",
  other: "Đăng ký cả khoá, hoặc chọn riêng từng chương, từng bài ở phần nội dung.",
};

export interface CourseDetailSideProps {
  readonly course: CatalogCourseDetail;
  readonly facts: CourseFacts;
  readonly grant: CourseGrant | null;
  readonly access: AccessState | null;
  /** The learner's grants are still loading: the main button waits for them. */
  readonly checking: boolean;
  readonly enrolling: boolean;
  readonly onEnrol: () => void;
}

/** The course's picture, price, main button and what it holds. */
export function CourseDetailSide({ course, facts, grant, access, checking, enrolling, onEnrol }: CourseDetailSideProps) {
  const held = access === "open" || access === "upcoming";
  const note = access === "open" || access === "upcoming" || access === "ended" ? NOTES[access] : NOTES.other;
  return (
    <aside className="flex flex-col gap-4 self-start overflow-hidden rounded-lg border border-slate-200 bg-white dark:border-slate-800 dark:bg-slate-900">
      <CourseThumbnail url={course.thumbnailUrl} />
      <div className="flex flex-col gap-4 p-4 pt-0">
        <div className="flex flex-wrap items-center gap-2 text-lg">
          <PriceBadge priceVnd={course.priceVnd} />
          {held ? <Badge tone="success">Đã đăng ký</Badge> : null}
        </div>
        {checking ? (
          <div aria-hidden="true" className="h-10 animate-pulse rounded-md bg-slate-200 dark:bg-slate-800" />
        ) : access === "open" ? (
          <Button asChild>
            <Link to={playerPath(course.id)}>Vào học</Link>
          </Button>
        ) : access === "upcoming" ? (
          <Button disabled>Mở từ {termDateText(grant?.termStart) || "…"}</Button>
        ) : (
          <Button busy={enrolling} onClick={onEnrol}>
            {access === "ended" ? "Đăng ký học lại" : "Đăng ký học"}
          </Button>
        )}
        <p className="text-sm text-slate-600 dark:text-slate-300">{note}</p>
        <div className="flex flex-col gap-2">
          <h2 className="text-xs font-semibold tracking-wide text-slate-600 dark:text-slate-300">KHOÁ HỌC GỒM</h2>
          <ul className="flex flex-col gap-1 text-sm text-slate-800 dark:text-slate-100">
            <li>{course.chapterCount} chương</li>
            <li>{course.lectureCount} bài giảng</li>
            {facts.videoSeconds > 0 ? <li>{longDuration(facts.videoSeconds)} video</li> : null}
            {facts.documents > 0 ? <li>{facts.documents} tài liệu slide</li> : null}
            {facts.tests > 0 ? <li>{facts.tests} bài kiểm tra</li> : null}
          </ul>
        </div>
      </div>
    </aside>
  );
}
