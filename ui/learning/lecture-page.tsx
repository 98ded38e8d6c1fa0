import { useQuery } from "@tanstack/react-query";
import { ArrowLeft, ChevronLeft, ChevronRight } from "lucide-react";
import { useEffect, useMemo } from "react";
import { Link, useNavigate, useParams } from "react-router";
import type { LearnerCurriculum, LearnerLecture, LectureItem, LockReason } from "../core/contract";
import { useCaptureProtection } from "../core/host/capture-protection";
import { ItemKindIcon } from "../core/learning/item-list";
import { lockText } from "../core/learning/lock-text";
import { RequirementChips } from "../core/learning/requirement-chips";
import { queryView, type QueryState } from "../core/query/query-view";
import { Badge } from "../core/ui/badge";
import { Button } from "../core/ui/button";
import { ErrorBlock } from "../core/ui/error-block";
import { LoadingSkeleton } from "../core/ui/loading-skeleton";
import { RefreshButton } from "../core/ui/refresh-button";
import { useBreadcrumbLabel } from "../core/shell/breadcrumb-labels";
import { curriculumQuery } from "./curriculum-calls";
import { defaultItem } from "./default-item";
import { isItemDone, useDoneSet } from "./done-set";
import { itemDisplayName, sameId } from "./item-display";
import { LectureContent } from "./lecture-content";
import { isContentLock, lectureQuery } from "./lecture-calls";
import { useLectureProgress } from "./lecture-progress";
import { useRequestedItem, type LectureNavigationState } from "./lecture-selection";
import { learningKeys } from "./keys";
import { LockBlock } from "./lock-block";
import { buildOutline, findCurriculumLecture, isItemOpen, type OutlineChapter } from "./outline";
import { OutlinePanel } from "./outline-panel";
import { stopDisabled, stopHint, stopsAround, type Stop } from "./stops";
import { useUnlockAnnouncements, type Openable } from "./unlock-announcements";

export const LECTURE_FAILED = "Không tải được bài giảng.";
export const CURRICULUM_FAILED = "Không tải được nội dung khoá học.";
export const LECTURE_LOCKED = "Bài giảng này chưa mở";

function useGoTo(courseId: string, openLectureId: string, select: (id: NonNullable<LectureItem["id"]>) => void) {
  const navigate = useNavigate();
  return (lectureId: string, itemId: LectureItem["id"] | undefined) => {
    const id = itemId ?? null;
    if (lectureId === openLectureId) {
      if (id !== null) select(id);
      return;
    }
    const state: LectureNavigationState | undefined = id === null ? undefined : { itemId: id };
    void navigate(`/learn/${encodeURIComponent(courseId)}/lectures/${encodeURIComponent(lectureId)}`, state ? { state } : {});
  };
}

function reasonTarget(reason: LockReason): { lectureId: string | null; itemId: LectureItem["id"] | undefined } {
  return { lectureId: reason.lectureId ?? null, itemId: reason.kind === "item" ? reason.itemId : undefined };
}

function TopBar({ courseId, lectureId, courseName }: { readonly courseId: string; readonly lectureId: string; readonly courseName: string | undefined }) {
  return (
    <div className="flex items-center justify-between gap-3">
      <Link
        to={`/learn/${encodeURIComponent(courseId)}`}
        className="inline-flex items-center gap-1 text-sm text-slate-600 hover:text-slate-900 dark:text-slate-300 dark:hover:text-white"
      >
        <ArrowLeft aria-hidden="true" className="size-4" />
        {courseName || "Nội dung khoá học"}
      </Link>
      <RefreshButton queryKeys={[learningKeys.lecture(courseId, lectureId), learningKeys.curriculum(courseId)]} />
    </div>
  );
}

function StopButton({ stop, direction, onGo }: { readonly stop: Stop | null; readonly direction: "previous" | "next"; readonly onGo: (stop: Stop) => void }) {
  const hint = stopHint(stop);
  return (
    <span title={hint}>
      <Button
        variant="outline"
        size="sm"
        disabled={stopDisabled(stop)}
        onClick={() => {
          if (stop) onGo(stop);
        }}
      >
        {direction === "previous" ? <ChevronLeft aria-hidden="true" /> : null}
        {direction === "previous" ? "Trước" : "Tiếp theo"}
        {direction === "next" ? <ChevronRight aria-hidden="true" /> : null}
      </Button>
    </span>
  );
}

function chapterLine(outline: readonly OutlineChapter[], lecture: LearnerLecture): string {
  const index = outline.findIndex((chapter) => chapter.lectures.some((entry) => entry.id === lecture.lecture.id));
  const chapter = outline[index];
  if (!chapter?.label) return lecture.chapter.name;
  return `Chương ${String(index + 1).padStart(2, "0")} · ${chapter.name}`;
}

function LectureAbout({ outline, lecture }: { readonly outline: readonly OutlineChapter[]; readonly lecture: LearnerLecture }) {
  const entry = outline.flatMap((chapter) => chapter.lectures).find((candidate) => candidate.id === lecture.lecture.id);
  const title = entry?.label ? `${entry.label} · ${lecture.lecture.title}` : lecture.lecture.title;
  const description = lecture.lecture.description?.trim() ?? "";
  const showDescription = description !== "" && description !== lecture.chapter.name && description !== lecture.lecture.title;
  return (
    <section aria-label="Về bài giảng" className="flex flex-col gap-1 border-t border-slate-200 pt-4 dark:border-slate-700">
      <p className="text-sm font-semibold text-slate-900 dark:text-slate-50">{title}</p>
      <p className="text-sm text-slate-600 dark:text-slate-300">{chapterLine(outline, lecture)}</p>
      {showDescription ? <p className="text-sm whitespace-pre-line text-slate-700 dark:text-slate-200">{description}</p> : null}
    </section>
  );
}

interface OpenLectureProps {
  readonly courseId: string;
  readonly lecture: LearnerLecture;
  readonly curriculum: QueryState & { readonly data: LearnerCurriculum | undefined };
}

function OpenLecture({ courseId, lecture, curriculum }: OpenLectureProps) {
  const lectureId = lecture.lecture.id;
  const { doneSet, add } = useDoneSet(lecture);
  const isDone = (item: LectureItem) => isItemDone(item, doneSet);
  const progress = useLectureProgress({ courseId, lecture, doneSet, addDone: add });
  const { requested, select } = useRequestedItem(lectureId);
  const goTo = useGoTo(courseId, lectureId, select);

  const chosen = lecture.items.find((item) => sameId(item.id, requested));
  const fallback = defaultItem(lecture.items, isDone);
  const selected = chosen ?? fallback;
  const selectedId = selected?.id ?? null;
  // Once shown, the default item stays selected even when it becomes done.
  useEffect(() => {
    if (!chosen && selectedId !== null) select(selectedId);
  }, [chosen, selectedId, select]);

  const outline = buildOutline(lecture, curriculum.data, isDone);
  const { previous, next } = stopsAround(outline, lectureId, selected?.id);
  const goToStop = (stop: Stop) => {
    goTo(stop.lectureId, stop.item.id);
  };
  const goToReason = (reason: LockReason) => {
    const target = reasonTarget(reason);
    if (target.lectureId) goTo(target.lectureId, target.itemId);
  };

  const curriculumView = queryView(curriculum, CURRICULUM_FAILED);
  const courseProgress = curriculum.data?.course.progress;
  const requirements = selected && isItemOpen(selected) ? (selected.lock?.requirements ?? []) : [];
  const openEntry = outline.flatMap((chapter) => chapter.lectures).find((entry) => entry.id === lectureId);
  const selectedEntry = selected ? openEntry?.items.find((entry) => sameId(entry.id, selected.id)) : undefined;

  return (
    <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_22rem]">
      <div className="flex min-w-0 flex-col gap-4">
        <div key={`${lectureId}|${String(selectedId)}`}>
          <LectureContent lectureId={lectureId} item={selected} progress={progress} onGoToReason={goToReason} />
        </div>
        <div className="flex flex-col gap-3">
          <div className="flex flex-wrap items-center gap-2">
            <h1 className="text-xl font-semibold text-slate-900 dark:text-slate-50">{selected ? itemDisplayName(selected) : lecture.lecture.title}</h1>
            {selected && isDone(selected) ? <Badge tone="success">Đã xong</Badge> : null}
          </div>
          <div className="flex flex-wrap items-center justify-between gap-3">
            {selectedEntry ? (
              <p className="flex items-center gap-2 text-sm text-slate-600 dark:text-slate-300">
                <ItemKindIcon kind={selectedEntry.kind} />
                {selectedEntry.subtitle}
              </p>
            ) : (
              <span />
            )}
            <div className="flex items-center gap-2">
              <StopButton stop={previous} direction="previous" onGo={goToStop} />
              <StopButton stop={next} direction="next" onGo={goToStop} />
            </div>
          </div>
          <RequirementChips requirements={requirements} />
        </div>
        <LectureAbout outline={outline} lecture={lecture} />
      </div>
      <aside className="min-w-0">
        <OutlinePanel
          outline={outline}
          openLectureId={lectureId}
          activeItemId={selectedId}
          courseCount={courseProgress ? `${courseProgress.completedLectures}/${courseProgress.totalLectures} bài` : null}
          curriculumState={
            curriculumView.error !== null ? (
              <ErrorBlock message={curriculumView.error} onRetry={curriculumView.onRetry} />
            ) : curriculumView.loading ? (
              <LoadingSkeleton rows={2} />
            ) : null
          }
          onGo={goToStop}
        />
      </aside>
    </div>
  );
}

/** The lecture lock block: the curriculum says which lecture it is and what must come first. */
function LockedLecture({ courseId, lectureId, curriculum }: { readonly courseId: string; readonly lectureId: string; readonly curriculum: LearnerCurriculum | undefined }) {
  const goTo = useGoTo(courseId, lectureId, () => undefined);
  const entry = findCurriculumLecture(curriculum, lectureId)?.lecture;
  const reason = entry?.lockReason ?? null;
  const text = lockText(reason);
  const target = reason ? reasonTarget(reason) : null;
  const targetLecture = target?.lectureId ?? null;
  return (
    <LockBlock
      title={entry?.title ?? LECTURE_LOCKED}
      text={entry?.title ? `${LECTURE_LOCKED}. ${text}` : text}
      onGo={
        targetLecture === null
          ? undefined
          : () => {
              goTo(targetLecture, target?.itemId);
            }
      }
    />
  );
}

function openables(lecture: LearnerLecture | undefined, curriculum: LearnerCurriculum | undefined) {
  return {
    items: lecture
      ? lecture.items.flatMap((item): Openable[] => (item.id === null ? [] : [{ id: String(item.id), name: itemDisplayName(item), open: isItemOpen(item) }]))
      : null,
    lectures: curriculum
      ? curriculum.chapters.flatMap((chapter) => chapter.lectures.map((entry) => ({ id: entry.id, name: entry.title, open: !entry.locked })))
      : null,
  };
}

/** One lecture of a course beside the course outline; the window is kept from screen capture while the route is shown. */
export function LecturePage() {
  const { courseId = "", lectureId = "" } = useParams();
  useCaptureProtection(true);
  const lecture = useQuery(lectureQuery(courseId, lectureId));
  const curriculum = useQuery(curriculumQuery(courseId));
  useBreadcrumbLabel(courseId, curriculum.data?.course.name ?? lecture.data?.course.name);
  useBreadcrumbLabel(lectureId, lecture.data?.lecture.title);

  // Only data fetched since the page opened count: the first set the baseline of the announcements.
  const fresh = useMemo(
    () => openables(lecture.isFetchedAfterMount ? lecture.data : undefined, curriculum.isFetchedAfterMount ? curriculum.data : undefined),
    [lecture.isFetchedAfterMount, lecture.data, curriculum.isFetchedAfterMount, curriculum.data],
  );
  useUnlockAnnouncements(fresh.items);
  useUnlockAnnouncements(fresh.lectures);

  const view = queryView(lecture, LECTURE_FAILED);
  let body;
  if (lecture.data === undefined && isContentLock(lecture.error)) {
    body = <LockedLecture courseId={courseId} lectureId={lectureId} curriculum={curriculum.data} />;
  } else if (view.error !== null) {
    body = <ErrorBlock message={view.error} onRetry={view.onRetry} />;
  } else if (lecture.data === undefined) {
    body = <LoadingSkeleton rows={6} />;
  } else {
    body = <OpenLecture courseId={courseId} lecture={lecture.data} curriculum={curriculum} />;
  }

  return (
    <div className="mx-auto flex w-full max-w-7xl flex-col gap-4 p-4 md:p-6">
      <TopBar courseId={courseId} lectureId={lectureId} courseName={curriculum.data?.course.name ?? lecture.data?.course.name} />
      {body}
    </div>
  );
}
