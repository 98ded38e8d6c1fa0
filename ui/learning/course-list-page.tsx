import { useQuery } from "@tanstack/react-query";
import { SearchX } from "lucide-react";
import { memo, useMemo, useState } from "react";
import { now } from "../core/clock/clock";
import { CourseCard, midnightOf, type CourseListEntry } from "../core/learning";
import { queryView } from "../core/query/query-view";
import { EmptyState } from "../core/ui/empty-state";
import { ErrorBlock } from "../core/ui/error-block";
import { LoadingSkeleton } from "../core/ui/loading-skeleton";
import { PageFrame } from "../core/ui/page-frame";
import { RefreshButton } from "../core/ui/refresh-button";
import { SEARCH_DELAY_MS, useDebouncedValue } from "../core/ui/use-debounced-value";
import { catalogQuery, tagsQuery } from "./catalog-calls";
import { composeCourseList } from "./course-list";
import { CourseListControls } from "./course-list-controls";
import { DEFAULT_SORT, type CourseSort } from "./course-list-sort";
import { courseGrantsQuery, progressQuery } from "./enrollment-calls";
import { learningKeys } from "./keys";

export const GRANTS_FAILED = "Không tải được khoá học của bạn.";
export const CATALOG_FAILED = "Không tải được danh sách khoá học.";

const REFRESHED_KEYS = [learningKeys.catalogList(), learningKeys.grantedCourses(), learningKeys.progress()];

/** The learner's courses and the courses open for enrolment, searched, filtered and ordered here. */
export function CourseListPage() {
  const catalog = useQuery(catalogQuery());
  const grants = useQuery(courseGrantsQuery());
  const progress = useQuery(progressQuery());
  const tags = useQuery(tagsQuery());

  const [searchText, setSearchText] = useState("");
  const search = useDebouncedValue(searchText, SEARCH_DELAY_MS).trim();
  const [tagId, setTagId] = useState<string | null>(null);
  const [sort, setSort] = useState<CourseSort>(DEFAULT_SORT);
  const today = midnightOf(now());

  const entries = useMemo(
    () =>
      composeCourseList(
        { catalog: catalog.data ?? null, grants: grants.data ?? [], progress: progress.data ?? [], nowMs: today },
        { search, tagId, sort },
      ),
    [catalog.data, grants.data, progress.data, today, search, tagId, sort],
  );

  const grantsView = queryView(grants, GRANTS_FAILED);
  const catalogView = queryView(catalog, CATALOG_FAILED);
  const filtering = search !== "" || tagId !== null;

  const retryAll = () => {
    void catalog.refetch();
    void grants.refetch();
    void progress.refetch();
  };

  let content;
  if (grantsView.error !== null) {
    content = <ErrorBlock message={grantsView.error} onRetry={retryAll} />;
  } else if (grantsView.loading || catalogView.loading) {
    content = <LoadingSkeleton rows={6} />;
  } else {
    content = (
      <>
        {catalogView.error !== null ? <ErrorBlock message={catalogView.error} onRetry={catalogView.onRetry} /> : null}
        {entries.length > 0 ? (
          <CourseGrid entries={entries} nowMs={today} />
        ) : filtering ? (
          <EmptyState icon={SearchX} title="Không có khoá học phù hợp" description="Thử từ khoá khác hoặc bỏ bớt bộ lọc." />
        ) : catalogView.error === null ? (
          <EmptyState title="Chưa có khoá học nào" description="Khi giảng viên mở khoá học, nó sẽ xuất hiện tại đây." />
        ) : null}
      </>
    );
  }

  return (
    <PageFrame
      width="wide"
      title="Khoá học"
      description="Các khoá học của bạn và những khoá đang mở đăng ký."
      actions={<RefreshButton queryKeys={REFRESHED_KEYS} />}
    >
      <CourseListControls
        search={searchText}
        onSearch={setSearchText}
        sort={sort}
        onSort={setSort}
        tags={tags.data ?? []}
        tagId={tagId}
        onTag={setTagId}
      />
      {content}
    </PageFrame>
  );
}

/**
 * The cards, drawn again only when the entries change: a keystroke in the search field
 * re-renders the page, but the list changes only once the search text settles.
 */
const CourseGrid = memo(function CourseGrid({ entries, nowMs }: { readonly entries: readonly CourseListEntry[]; readonly nowMs: number }) {
  return (
    <ul aria-label="Danh sách khoá học" className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
      {entries.map((entry) => (
        <li key={entry.courseId} className="flex">
          <CourseCard entry={entry} nowMs={nowMs} className="w-full" />
        </li>
      ))}
    </ul>
  );
});
