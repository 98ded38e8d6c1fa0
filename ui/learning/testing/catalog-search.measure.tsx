// A search keystroke in the course list with 100 courses against 10, measured in one run
// (run by `make bench` through e2e/bench/catalog-search.config.ts, never by the unit tests).
// A keystroke re-renders the page at once; the list follows once typing pauses. Both are
// timed; the goal is for the keystroke: at most twice the time with ten times the courses.
import { QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterAll, expect, it, vi } from "vitest";
import { createApiClient, installApiClient } from "../../core/api";
import type { CatalogCourseSummary, CourseProgressSummary, CatalogTag } from "../../core/contract";
import { toCourseGrant, type CourseGrant } from "../../core/learning";
import { createQueryClient } from "../../core/persistence/query-client";
import { SessionStore } from "../../core/session/session-store";
import { memoryStorage } from "../../core/session/testing/fixtures";
import { CourseListPage } from "../course-list-page";
import { learningKeys } from "../keys";

const ROUNDS = 15;
const QUERY = "dien tu";
const SUBJECTS = ["Điện tử", "Vi mạch", "Lập trình", "Kỹ năng mềm", "Toán kỹ thuật"];
const TAGS: CatalogTag[] = SUBJECTS.map((name, index) => ({ id: `t-${index}`, name, color: index % 2 === 0 ? "#2563eb" : null }));

function catalogue(count: number): CatalogCourseSummary[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `c-${index}`,
    title: `${SUBJECTS[index % SUBJECTS.length] ?? ""} ${index + 1}: nhập môn và thực hành`,
    description: "Khoá học có bài giảng video, slide và bài kiểm tra cuối chương.",
    thumbnailUrl: null,
    chapterCount: 3 + (index % 4),
    lectureCount: 8 + (index % 11),
    priceVnd: index % 3 === 0 ? 0 : 450_000,
    instructor: { fullName: index % 2 === 0 ? "Trần Đức Hải" : "Lê Thu Hà" },
    tagIds: [`t-${index % SUBJECTS.length}`],
    publishedAt: new Date(Date.UTC(2026, 0, 1 + index)).toISOString(),
  }));
}

function grants(count: number): CourseGrant[] {
  return Array.from({ length: Math.max(1, Math.round(count / 10)) }, (_, index) =>
    toCourseGrant({ id: `e-${index}`, resourceType: "course", courseId: `c-${index * 3}`, status: "active", courseStatus: "published" }),
  );
}

function progress(list: readonly CourseGrant[]): CourseProgressSummary[] {
  return list.map((grant, index) => ({ courseId: grant.courseId, completedLectures: index, totalLectures: 10, percent: index * 10 }));
}

function median(values: readonly number[]): number {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;
}

interface Sample {
  readonly keystrokes: number[];
  readonly applied: number[];
}

/** Types the query one character at a time, then lets the pause pass; clears the field at the end. */
function typeQuery(input: HTMLElement, sample: Sample): void {
  for (let length = 1; length <= QUERY.length; length++) {
    const start = performance.now();
    fireEvent.change(input, { target: { value: QUERY.slice(0, length) } });
    sample.keystrokes.push(performance.now() - start);
  }
  const start = performance.now();
  act(() => {
    vi.advanceTimersByTime(300);
  });
  sample.applied.push(performance.now() - start);
  fireEvent.change(input, { target: { value: "" } });
  act(() => {
    vi.advanceTimersByTime(300);
  });
}

function mount(count: number) {
  const queryClient = createQueryClient();
  const held = grants(count);
  queryClient.setQueryData(learningKeys.catalogList(), catalogue(count));
  queryClient.setQueryData(learningKeys.grantedCourses(), held);
  queryClient.setQueryData(learningKeys.progress(), progress(held));
  queryClient.setQueryData(learningKeys.tags(), TAGS);
  const view = render(
    <QueryClientProvider client={queryClient}>
      <MemoryRouter initialEntries={["/courses"]}>
        <CourseListPage />
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { view, input: screen.getByLabelText("Tìm khoá học") };
}

const restoreClient = installApiClient(
  createApiClient({
    baseUrl: "http://127.0.0.1:9/api/v1",
    session: new SessionStore(memoryStorage()),
    fetch: () => Promise.reject(new Error("the measurement reads only the cache")),
  }),
);
afterAll(restoreClient);

it("measures a search keystroke with 100 courses against 10", () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  const samples = new Map<number, Sample>([
    [10, { keystrokes: [], applied: [] }],
    [100, { keystrokes: [], applied: [] }],
  ]);
  // A warm-up round first, then the rounds of each size take turns.
  for (const count of samples.keys()) {
    const { view, input } = mount(count);
    typeQuery(input, { keystrokes: [], applied: [] });
    view.unmount();
  }
  for (let round = 0; round < ROUNDS; round++) {
    for (const [count, sample] of samples) {
      const { view, input } = mount(count);
      typeQuery(input, sample);
      if (round === 0) {
        fireEvent.change(input, { target: { value: QUERY } });
        act(() => {
          vi.advanceTimersByTime(300);
        });
        // The search really filtered: every card shown is an "Điện tử" course.
        const shown = screen.getAllByRole("article").map((card) => card.getAttribute("aria-label") ?? "");
        expect(shown.length).toBe(count / SUBJECTS.length);
        expect(shown.every((title) => title.startsWith("Điện tử"))).toBe(true);
      }
      view.unmount();
    }
  }
  vi.useRealTimers();

  const [small, large] = [samples.get(10), samples.get(100)];
  if (!small || !large) throw new Error("missing samples");
  const keystroke = [median(small.keystrokes), median(large.keystrokes)] as const;
  const applied = [median(small.applied), median(large.applied)] as const;
  const lines = [
    `catalogue search, median of ${ROUNDS} rounds of typing "${QUERY}" (baseline: 10 courses)`,
    `  keystroke: 100 courses ${keystroke[1].toFixed(2)} ms vs 10 courses ${keystroke[0].toFixed(2)} ms (ratio ${(keystroke[1] / keystroke[0]).toFixed(2)}, goal ≤ 2)`,
    `  search applied after the pause: 100 courses ${applied[1].toFixed(2)} ms vs 10 courses ${applied[0].toFixed(2)} ms (ratio ${(applied[1] / applied[0]).toFixed(2)})`,
  ];
  console.log(lines.join("\n"));
});
