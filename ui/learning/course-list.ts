import type { CatalogCourseSummary, CourseProgressSummary } from "../core/contract";
import { foldText } from "../core/format/fold";
import { accessState, dedupeGrants, type CourseGrant, type CourseListEntry } from "../core/learning";
import { byNewest, byPopular, type CourseSort } from "./course-list-sort";

export interface CourseListFilter {
  /** As typed; folded before comparing. */
  readonly search: string;
  /** At most one tag; null for all. */
  readonly tagId: string | null;
  readonly sort: CourseSort;
}

export interface CourseListInput {
  /** The catalogue, or null when it is not there (failed or loading). */
  readonly catalog: readonly CatalogCourseSummary[] | null;
  /** The learner's course grants as the server listed them (duplicates included). */
  readonly grants: readonly CourseGrant[];
  readonly progress: readonly CourseProgressSummary[];
  readonly nowMs: number;
}

/**
 * How a granted course ranks in the list: in progress, not started, completed, then
 * upcoming, closed and ended.
 */
export function grantRank(grant: CourseGrant, progress: CourseProgressSummary | undefined, nowMs: number): number {
  const state = accessState(grant, nowMs);
  if (state === "upcoming") return 3;
  if (state === "closed") return 4;
  if (state === "ended") return 5;
  if (progress !== undefined && progress.totalLectures > 0 && progress.percent >= 100) return 2;
  return (progress?.completedLectures ?? 0) > 0 ? 0 : 1;
}

/** Whether an entry matches a folded search text (title, or the catalogue's instructor). */
function matchesSearch(entry: CourseListEntry, foldedSearch: string): boolean {
  if (foldedSearch === "") return true;
  if (foldText(entry.title).includes(foldedSearch)) return true;
  const instructor = entry.catalog?.instructor;
  return instructor != null && foldText(instructor.fullName).includes(foldedSearch);
}

/** With a tag chosen, only catalogue courses that list it match. */
function matchesTag(entry: CourseListEntry, tagId: string | null): boolean {
  return tagId === null || (entry.catalog !== null && entry.catalog.tagIds.includes(tagId));
}

/** The entries of the course list, filtered and ordered. */
export function composeCourseList(input: CourseListInput, filter: CourseListFilter): CourseListEntry[] {
  const foldedSearch = foldText(filter.search);
  const matches = (entry: CourseListEntry) => matchesSearch(entry, foldedSearch) && matchesTag(entry, filter.tagId);
  const catalogById = new Map((input.catalog ?? []).map((course) => [course.id, course]));
  const progressById = new Map(input.progress.map((summary) => [summary.courseId, summary]));

  const granted = dedupeGrants(input.grants, input.nowMs)
    .map((grant) => {
      const catalog = catalogById.get(grant.courseId) ?? null;
      const progress = progressById.get(grant.courseId);
      const entry: CourseListEntry = {
        courseId: grant.courseId,
        title: catalog?.title ?? grant.name,
        thumbnailUrl: grant.thumbnailUrl ?? catalog?.thumbnailUrl ?? null,
        catalog,
        grant,
        ...(progress ? { progress } : {}),
      };
      return { entry, rank: grantRank(grant, progress, input.nowMs) };
    })
    .filter(({ entry }) => matches(entry))
    .sort((a, b) => a.rank - b.rank)
    .map(({ entry }) => entry);

  const heldIds = new Set(input.grants.map((grant) => grant.courseId));
  const others: CatalogEntry[] = (input.catalog ?? [])
    .filter((course) => !heldIds.has(course.id))
    .map((course) => ({ courseId: course.id, title: course.title, thumbnailUrl: course.thumbnailUrl ?? null, catalog: course, grant: null }))
    .filter(matches);

  if (filter.sort === "mine") return [...granted, ...others.sort((a, b) => byNewest(a.catalog, b.catalog))];

  const order = filter.sort === "newest" ? byNewest : byPopular;
  const inCatalog = [...granted.filter(hasCatalog), ...others].sort((a, b) => order(a.catalog, b.catalog));
  return [...inCatalog, ...granted.filter((entry) => !hasCatalog(entry))];
}

type CatalogEntry = CourseListEntry & { readonly catalog: CatalogCourseSummary };

function hasCatalog(entry: CourseListEntry): entry is CatalogEntry {
  return entry.catalog !== null;
}
