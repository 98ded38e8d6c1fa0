import { Check, ChevronDown, Circle, CircleDot, Lock } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import type { ItemId } from "../core/contract";
import { cn } from "../core/ui/cn";
import { sameId } from "./item-display";
import type { OutlineChapter, OutlineItem, OutlineLecture } from "./outline";
import type { Stop } from "./stops";

export const OUTLINE_TITLE = "Nội dung khoá học";

export interface OutlinePanelProps {
  readonly outline: readonly OutlineChapter[];
  readonly openLectureId: string;
  readonly activeItemId: ItemId | null;
  /** "{completedLectures}/{totalLectures} bài" of the course, when the curriculum is known. */
  readonly courseCount: string | null;
  /** The curriculum's skeleton or error, shown under the outline. */
  readonly curriculumState?: ReactNode;
  readonly onGo: (stop: Stop) => void;
}

function chapterOf(outline: readonly OutlineChapter[], lectureId: string): string | null {
  return outline.find((chapter) => chapter.lectures.some((lecture) => lecture.id === lectureId))?.id ?? null;
}

/**
 * Keeps the chapters the learner opened, and opens the open lecture's chapter at the start
 * and whenever the open lecture moves into another chapter.
 */
function useExpandedChapters(openChapterId: string | null) {
  const [state, setState] = useState({ follows: openChapterId, expanded: new Set(openChapterId ? [openChapterId] : []) });
  if (state.follows !== openChapterId) {
    const expanded = new Set(state.expanded);
    if (openChapterId) expanded.add(openChapterId);
    setState({ follows: openChapterId, expanded });
  }
  const toggle = (id: string) => {
    setState((previous) => {
      const expanded = new Set(previous.expanded);
      if (!expanded.delete(id)) expanded.add(id);
      return { ...previous, expanded };
    });
  };
  return { expanded: state.expanded, toggle };
}

/** Scrolls the pane when the active item is not wholly visible, putting its top one third down the pane. */
function useActiveItemVisible(activeKey: string): RefObject<HTMLDivElement | null> {
  const pane = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const container = pane.current;
    const active = container?.querySelector<HTMLElement>("[data-active='true']");
    if (!container || !active) return;
    const paneBox = container.getBoundingClientRect();
    const box = active.getBoundingClientRect();
    if (box.top >= paneBox.top && box.bottom <= paneBox.bottom) return;
    const topInContent = box.top - paneBox.top + container.scrollTop;
    container.scrollTop = Math.max(0, topInContent - container.clientHeight / 3);
  }, [activeKey]);
  return pane;
}

function ItemMark({ item, active }: { readonly item: OutlineItem; readonly active: boolean }) {
  const classes = "size-4 shrink-0";
  if (item.locked) return <Lock aria-hidden="true" className={cn(classes, "text-slate-500 dark:text-slate-400")} />;
  if (item.done) return <Check aria-hidden="true" className={cn(classes, "text-emerald-600 dark:text-emerald-400")} />;
  return active ? (
    <CircleDot aria-hidden="true" className={cn(classes, "text-sky-700 dark:text-sky-400")} />
  ) : (
    <Circle aria-hidden="true" className={cn(classes, "text-slate-400 dark:text-slate-500")} />
  );
}

function LectureEntry({
  lecture,
  open,
  activeItemId,
  onGo,
}: {
  readonly lecture: OutlineLecture;
  readonly open: boolean;
  readonly activeItemId: ItemId | null;
  readonly onGo: (stop: Stop) => void;
}) {
  const doneCount = lecture.items.filter((item) => item.done).length;
  let status: ReactNode = null;
  if (lecture.completed) status = <Check aria-label="Đã hoàn thành" className="size-4 shrink-0 text-emerald-600 dark:text-emerald-400" />;
  else if (lecture.lockText) status = <Lock aria-label="Chưa mở" className="size-4 shrink-0 text-slate-500 dark:text-slate-400" />;
  else if (open && lecture.items.length > 0)
    status = (
      <span className="shrink-0 text-xs text-slate-600 dark:text-slate-300">
        {doneCount}/{lecture.items.length}
      </span>
    );
  return (
    <li className="flex flex-col gap-1">
      <div
        title={lecture.lockText ?? undefined}
        className={cn(
          "flex items-start justify-between gap-2 px-3 pt-2 text-sm font-medium",
          open ? "text-sky-800 dark:text-sky-300" : "text-slate-800 dark:text-slate-100",
        )}
      >
        <span>{lecture.label ? `${lecture.label} · ${lecture.title}` : lecture.title}</span>
        {status}
      </div>
      {lecture.items.length === 0 ? (
        <p className="px-3 pb-1 text-xs text-slate-600 dark:text-slate-300">Bài giảng chưa có nội dung.</p>
      ) : (
        <ul className="flex flex-col">
          {lecture.items.map((item, index) => {
            const active = open && sameId(item.id, activeItemId);
            return (
              <li key={item.id === null ? `i${index}` : String(item.id)}>
                <button
                  type="button"
                  data-active={active}
                  aria-current={active ? "true" : undefined}
                  title={item.lockText ?? undefined}
                  disabled={!open && lecture.lockText !== null}
                  onClick={() => {
                    onGo({ lectureId: lecture.id, item });
                  }}
                  className={cn(
                    "flex w-full items-start gap-2 rounded-md px-3 py-1.5 text-left hover:bg-slate-100 disabled:cursor-not-allowed disabled:opacity-60 dark:hover:bg-slate-800",
                    active && "bg-sky-50 dark:bg-sky-950",
                  )}
                >
                  <ItemMark item={item} active={active} />
                  <span className="flex min-w-0 flex-col">
                    <span className="line-clamp-2 text-sm text-slate-800 dark:text-slate-100">{item.name}</span>
                    <span className="text-xs text-slate-600 dark:text-slate-300">{item.subtitle}</span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </li>
  );
}

/** The side outline of the lecture page: collapsible chapters, their lectures and items. */
export function OutlinePanel({ outline, openLectureId, activeItemId, courseCount, curriculumState, onGo }: OutlinePanelProps) {
  const { expanded, toggle } = useExpandedChapters(chapterOf(outline, openLectureId));
  const pane = useActiveItemVisible(`${openLectureId}|${String(activeItemId)}`);
  return (
    <nav
      aria-label={OUTLINE_TITLE}
      className="flex max-h-[calc(100vh-8rem)] flex-col rounded-lg border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900"
    >
      <div className="flex items-center justify-between gap-2 border-b border-slate-200 px-4 py-3 dark:border-slate-700">
        <h2 className="text-sm font-semibold text-slate-900 dark:text-slate-50">{OUTLINE_TITLE}</h2>
        {courseCount ? <span className="text-xs text-slate-600 dark:text-slate-300">{courseCount}</span> : null}
      </div>
      <div ref={pane} data-testid="outline-pane" className="flex-1 overflow-y-auto py-2">
        {outline.map((chapter) => {
          const isOpen = expanded.has(chapter.id);
          const sectionId = `outline-chapter-${chapter.id}`;
          return (
            <section key={chapter.id} className="flex flex-col">
              <button
                type="button"
                aria-expanded={isOpen}
                aria-controls={sectionId}
                onClick={() => {
                  toggle(chapter.id);
                }}
                className="flex w-full items-start gap-2 px-4 py-2 text-left hover:bg-slate-50 dark:hover:bg-slate-800"
              >
                <span className="flex min-w-0 flex-1 flex-col">
                  {chapter.label ? <span className="text-xs font-semibold text-sky-800 dark:text-sky-300">{chapter.label}</span> : null}
                  <span className="text-sm font-semibold text-slate-900 dark:text-slate-50">{chapter.name}</span>
                  {chapter.meta ? <span className="text-xs text-slate-600 dark:text-slate-300">{chapter.meta}</span> : null}
                </span>
                {chapter.done ? <Check aria-label="Đã hoàn thành" className="mt-1 size-4 text-emerald-600 dark:text-emerald-400" /> : null}
                <ChevronDown aria-hidden="true" className={cn("mt-1 size-4 text-slate-500 transition-transform", isOpen && "rotate-180")} />
              </button>
              {isOpen ? (
                <ul id={sectionId} className="flex flex-col gap-1 pb-2">
                  {chapter.lectures.map((lecture) => (
                    <LectureEntry
                      key={lecture.id}
                      lecture={lecture}
                      open={lecture.id === openLectureId}
                      activeItemId={activeItemId}
                      onGo={onGo}
                    />
                  ))}
                </ul>
              ) : null}
            </section>
          );
        })}
        {curriculumState ? <div className="px-4 py-2">{curriculumState}</div> : null}
      </div>
    </nav>
  );
}
