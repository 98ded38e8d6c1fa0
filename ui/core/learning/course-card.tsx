import { ArrowRight } from "lucide-react";
import { Link } from "react-router";
import { Badge } from "../ui/badge";
import { cn } from "../ui/cn";
import { AccessBadge, AccessText } from "./access-badge";
import { courseCardModel, type CourseListEntry } from "./course-entry";
import { CourseThumbnail } from "./course-thumbnail";
import { PriceBadge } from "./price-badge";
import { ProgressBar } from "./progress-bar";

export interface CourseCardProps {
  readonly entry: CourseListEntry;
  readonly nowMs: number;
  readonly className?: string;
}

/** A course in the grid of the course list. */
export function CourseCard({ entry, nowMs, className }: CourseCardProps) {
  const model = courseCardModel(entry, nowMs);
  const { grant, catalog, progress } = entry;
  const withLectures = model.open && model.total > 0;
  const showFooter = grant === null || model.target !== null || withLectures;
  return (
    <article
      aria-label={entry.title}
      className={cn(
        "flex flex-col overflow-hidden rounded-lg border border-slate-200 bg-white shadow-sm dark:border-slate-800 dark:bg-slate-900",
        className,
      )}
    >
      <div className="relative">
        <CourseThumbnail url={entry.thumbnailUrl} dimmed={grant !== null && !model.open} />
        {grant !== null && model.access !== null ? (
          <div className="absolute top-2 left-2">
            {model.open && !model.completed ? (
              <Badge tone="info">Đang học</Badge>
            ) : (
              <AccessBadge grant={grant} state={model.access} nowMs={nowMs} {...(progress ? { progress } : {})} />
            )}
          </div>
        ) : null}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h2 className="line-clamp-2 text-base font-semibold text-slate-900 dark:text-slate-50">
          {model.target === null ? (
            entry.title
          ) : (
            <Link to={model.target} className="hover:underline focus-visible:underline">
              {entry.title}
            </Link>
          )}
        </h2>
        {catalog?.instructor ? <p className="text-sm text-slate-600 dark:text-slate-300">{catalog.instructor.fullName}</p> : null}
        {grant !== null && model.access !== null ? (
          <>
            <AccessText grant={grant} state={model.access} nowMs={nowMs} />
            {withLectures ? <ProgressBar percent={model.percent} label={`Tiến độ ${entry.title}`} /> : null}
          </>
        ) : catalog !== null ? (
          <>
            {catalog.description ? (
              <p className="line-clamp-2 text-sm text-slate-600 dark:text-slate-300">{catalog.description}</p>
            ) : null}
            <p className="flex gap-3 text-sm text-slate-600 dark:text-slate-300">
              <span>{catalog.chapterCount} chương</span>
              <span>{catalog.lectureCount} bài</span>
            </p>
          </>
        ) : null}
        {showFooter ? (
          <div className="mt-auto flex items-center justify-between gap-2 pt-2">
            <div className="text-sm text-slate-700 dark:text-slate-200">
              {grant !== null ? (withLectures ? model.progressText : null) : <PriceBadge priceVnd={catalog?.priceVnd} />}
            </div>
            {model.target === null ? null : (
              <Link
                to={model.target}
                className="inline-flex items-center gap-1 text-sm font-medium text-sky-700 hover:underline dark:text-sky-400"
              >
                {model.callToAction}
                <ArrowRight aria-hidden="true" className="size-4" />
              </Link>
            )}
          </div>
        ) : null}
      </div>
    </article>
  );
}
