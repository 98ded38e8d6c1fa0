import { ChevronRight } from "lucide-react";
import { Link } from "react-router";
import type { CatalogChapter, CatalogLecture } from "../core/contract";
import { longDuration } from "../core/format/durations";
import { ItemList, PriceBadge, chapterOrdinal, lectureOrdinal } from "../core/learning";
import { Badge } from "../core/ui/badge";
import { Button } from "../core/ui/button";
import { lecturePreviewPath, playerPath } from "./catalog-paths";
import { chapterVideoSeconds } from "./course-facts";
import { chapterGranted, coveredByCourse, lectureCoverage, type Coverage } from "./coverage";

export interface CurriculumActions {
  /** A chapter or lecture enrolment is running: every such button waits. */
  readonly busy: boolean;
  readonly enrolChapter: (chapter: CatalogChapter) => void;
  readonly enrolLecture: (chapter: CatalogChapter, lecture: CatalogLecture) => void;
}

interface ChapterCardProps extends CurriculumActions {
  readonly courseId: string;
  readonly chapter: CatalogChapter;
  readonly position: number;
  readonly coverage: Coverage;
}

/** One chapter of the course detail, with its lectures and what the learner may enrol in. */
export function ChapterCard({ courseId, chapter, position, coverage, ...actions }: ChapterCardProps) {
  const seconds = chapterVideoSeconds(chapter);
  const headingId = `chapter-${position}`;
  return (
    <section
      aria-labelledby={headingId}
      className="flex flex-col rounded-lg border border-slate-200 bg-white dark:border-slate-800 dark:bg-slate-900"
    >
      <header className="flex flex-wrap items-start justify-between gap-3 border-b border-slate-200 p-4 dark:border-slate-800">
        <div className="flex flex-col gap-0.5">
          <p className="text-xs font-semibold tracking-wide text-sky-700 dark:text-sky-400">{chapterOrdinal(position)}</p>
          <h3 id={headingId} className="text-base font-semibold text-slate-900 dark:text-slate-50">
            {chapter.title}
          </h3>
          <p className="text-sm text-slate-600 dark:text-slate-300">
            {chapter.lectures.length} bài{seconds > 0 ? ` · ${longDuration(seconds)}` : ""}
          </p>
        </div>
        {coveredByCourse(coverage) ? null : chapterGranted(coverage, chapter.id) ? (
          <Badge tone="success">Đã đăng ký chương</Badge>
        ) : (
          <div className="flex items-center gap-3">
            <PriceBadge priceVnd={chapter.priceVnd} />
            <Button
              size="sm"
              variant="outline"
              disabled={actions.busy}
              onClick={() => {
                actions.enrolChapter(chapter);
              }}
            >
              Đăng ký chương
            </Button>
          </div>
        )}
      </header>
      {chapter.lectures.length === 0 ? (
        <p className="p-4 text-sm text-slate-600 dark:text-slate-300">Chương này chưa có bài giảng.</p>
      ) : (
        <ol className="divide-y divide-slate-200 dark:divide-slate-800">
          {chapter.lectures.map((lecture, index) => (
            <LectureRow
              key={lecture.id}
              courseId={courseId}
              chapter={chapter}
              lecture={lecture}
              position={index + 1}
              coverage={coverage}
              {...actions}
            />
          ))}
        </ol>
      )}
    </section>
  );
}

interface LectureRowProps extends CurriculumActions {
  readonly courseId: string;
  readonly chapter: CatalogChapter;
  readonly lecture: CatalogLecture;
  readonly position: number;
  readonly coverage: Coverage;
}

function LectureRow({ courseId, chapter, lecture, position, coverage, busy, enrolLecture }: LectureRowProps) {
  const state = lectureCoverage(coverage, chapter.id, lecture.id);
  const target = state.opensPlayer ? playerPath(courseId, lecture.id) : lecturePreviewPath(courseId, lecture.id);
  return (
    <li className="flex items-start gap-3 p-4 hover:bg-slate-50 dark:hover:bg-slate-800/50">
      <Link to={target} className="flex min-w-0 flex-1 flex-col gap-1 focus-visible:outline-2 focus-visible:outline-sky-600">
        <span className="flex items-baseline gap-2">
          <span className="shrink-0 text-xs font-semibold text-slate-600 dark:text-slate-300">{lectureOrdinal(position)}</span>
          <span className="font-medium text-slate-900 dark:text-slate-50">{lecture.title}</span>
        </span>
        <ItemList items={lecture.items} />
      </Link>
      <div className="flex shrink-0 items-center gap-3">
        {state.covered ? (
          <>
            {state.individuallyGranted ? <Badge tone="success">Đã đăng ký</Badge> : null}
            <ChevronRight aria-hidden="true" className="size-4 text-slate-500" />
          </>
        ) : (
          <>
            <PriceBadge priceVnd={lecture.priceVnd} />
            <Button
              size="sm"
              variant="outline"
              disabled={busy}
              aria-label={`Đăng ký ${lecture.title}`}
              onClick={() => {
                enrolLecture(chapter, lecture);
              }}
            >
              Đăng ký
            </Button>
          </>
        )}
      </div>
    </li>
  );
}
