import { Search } from "lucide-react";
import { useId } from "react";
import type { CatalogTag } from "../core/contract";
import { inputClasses } from "../core/form/field";
import { cn } from "../core/ui/cn";
import { COURSE_SORTS, isCourseSort, type CourseSort } from "./course-list-sort";

export interface CourseListControlsProps {
  readonly search: string;
  readonly onSearch: (text: string) => void;
  readonly sort: CourseSort;
  readonly onSort: (sort: CourseSort) => void;
  readonly tags: readonly CatalogTag[];
  readonly tagId: string | null;
  readonly onTag: (tagId: string | null) => void;
}

/** The search field, the order and the tag chips of the course list. */
export function CourseListControls({ search, onSearch, sort, onSort, tags, tagId, onTag }: CourseListControlsProps) {
  const searchId = useId();
  const sortId = useId();
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-end gap-3">
        <div className="flex min-w-64 flex-1 flex-col gap-1.5">
          <label htmlFor={searchId} className="text-sm font-medium text-slate-800 dark:text-slate-200">
            Tìm khoá học
          </label>
          <div className="relative">
            <Search aria-hidden="true" className="pointer-events-none absolute top-3 left-3 size-4 text-slate-500 dark:text-slate-400" />
            <input
              id={searchId}
              type="search"
              value={search}
              placeholder="Tìm theo tên khoá học hoặc giảng viên"
              onChange={(event) => {
                onSearch(event.target.value);
              }}
              className={cn(inputClasses, "pl-9")}
            />
          </div>
        </div>
        <div className="flex flex-col gap-1.5">
          <label htmlFor={sortId} className="text-sm font-medium text-slate-800 dark:text-slate-200">
            Sắp xếp
          </label>
          <select
            id={sortId}
            value={sort}
            onChange={(event) => {
              if (isCourseSort(event.target.value)) onSort(event.target.value);
            }}
            className={cn(inputClasses, "w-48")}
          >
            {COURSE_SORTS.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </div>
      </div>
      {tags.length > 0 ? <TagChips tags={tags} tagId={tagId} onTag={onTag} /> : null}
    </div>
  );
}

function chipClasses(selected: boolean): string {
  return cn(
    "inline-flex h-8 items-center gap-1.5 rounded-full border px-3 text-sm font-medium transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-sky-600",
    selected
      ? "border-sky-700 bg-sky-700 text-white dark:border-sky-400 dark:bg-sky-400 dark:text-slate-950"
      : "border-slate-300 bg-white text-slate-800 hover:bg-slate-50 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100 dark:hover:bg-slate-800",
  );
}

function TagChips({ tags, tagId, onTag }: Pick<CourseListControlsProps, "tags" | "tagId" | "onTag">) {
  return (
    <div role="group" aria-label="Lọc theo chủ đề" className="flex flex-wrap gap-2">
      <button
        type="button"
        aria-pressed={tagId === null}
        className={chipClasses(tagId === null)}
        onClick={() => {
          onTag(null);
        }}
      >
        Tất cả
      </button>
      {tags.map((tag) => {
        const selected = tag.id === tagId;
        return (
          <button
            key={tag.id}
            type="button"
            aria-pressed={selected}
            className={chipClasses(selected)}
            onClick={() => {
              onTag(selected ? null : tag.id);
            }}
          >
            {tag.color ? (
              <span aria-hidden="true" className="size-2.5 rounded-full ring-1 ring-white/70" style={{ backgroundColor: tag.color }} />
            ) : null}
            {tag.name}
          </button>
        );
      })}
    </div>
  );
}
