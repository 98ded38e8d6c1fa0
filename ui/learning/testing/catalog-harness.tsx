import { QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { http, HttpResponse, type HttpHandler, type JsonBodyType } from "msw";
import { setupServer } from "msw/node";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterAll, afterEach, beforeAll, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../../core/api";
import type { CatalogCourseDetail, CatalogCourseSummary, LearnerEnrollment } from "../../core/contract";
import { createQueryClient } from "../../core/persistence/query-client";
import { SessionStore } from "../../core/session/session-store";
import { memoryStorage, session } from "../../core/session/testing/fixtures";
import { recordToasts } from "../../core/ui/testing/record-toasts";

export const API = "http://127.0.0.1:9/api/v1";

/** A network double for the module-level request function, started for the file that calls this. */
export function mockServer() {
  const server = setupServer();
  beforeAll(() => {
    server.listen({ onUnhandledRequest: "error" });
  });
  afterEach(() => {
    server.resetHandlers();
  });
  afterAll(() => {
    server.close();
  });
  return server;
}

/** An answer in the server's envelope. */
export function ok(data: JsonBodyType) {
  return HttpResponse.json({ data });
}

export function failure(status: number, message = "Internal server error") {
  return HttpResponse.json({ error: "Error", message }, { status });
}

/** Handlers for GET calls under the API, by path (without the query string). */
export function gets(routes: Record<string, () => Response>): HttpHandler[] {
  return Object.entries(routes).map(([path, answer]) => http.get(`${API}${path}`, answer));
}

export function catalogCourse(id: string, overrides: Partial<CatalogCourseSummary> = {}): CatalogCourseSummary {
  return {
    id,
    title: `Khoá ${id}`,
    description: "",
    thumbnailUrl: null,
    chapterCount: 1,
    lectureCount: 2,
    priceVnd: 0,
    instructor: null,
    tagIds: [],
    publishedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}

export function courseEnrollment(courseId: string, overrides: Partial<LearnerEnrollment> = {}): LearnerEnrollment {
  return {
    id: `e-${courseId}`,
    resourceType: "course",
    courseId,
    resourceTitle: `Khoá ${courseId}`,
    type: "grant",
    status: "active",
    termStart: null,
    termEnd: null,
    courseThumbnailUrl: null,
    courseStatus: "published",
    ...overrides,
  };
}

/** A paid course of two chapters: two lectures in the first, none in the second. */
export function paidCourse(id = "c-1"): CatalogCourseDetail {
  return {
    ...catalogCourse(id, { title: "Điện tử cơ bản", priceVnd: 1_500_000, chapterCount: 2, lectureCount: 2 }),
    instructor: { fullName: "Trần Đức Hải", avatarUrl: null, workplace: "Đại học Bách khoa" },
    curriculum: [
      {
        id: "ch-1",
        title: "Mạch điện",
        priceVnd: 500_000,
        lectures: [
          { id: "l-1", title: "Định luật Ôm", priceVnd: 200_000, items: [{ itemType: "video", title: "", media: { durationSec: 600 } }] },
          { id: "l-2", title: "Điện trở", priceVnd: 0, items: [{ itemType: "document", title: "Slide", media: { pages: 4 } }] },
        ],
      },
      { id: "ch-2", title: "Bán dẫn", lectures: [] },
    ],
  };
}

/** Tells where the page under test went. */
function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname}</output>;
}

/**
 * Renders one learner page at `path` (matching `pattern`) over a fresh query cache, with a
 * signed-in student and recorded toasts; any other path shows a probe naming it.
 */
export function renderLearningPage(page: ReactElement, { path, pattern }: { path: string; pattern: string }) {
  const store = new SessionStore(memoryStorage());
  store.set(session());
  onTestFinished(installApiClient(createApiClient({ baseUrl: API, session: store })));
  const queryClient = createQueryClient();
  queryClient.setDefaultOptions({ queries: { ...queryClient.getDefaultOptions().queries, retryDelay: 0 } });
  const toasts = recordToasts();
  const view = render(
    <QueryClientProvider client={queryClient}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path={pattern} element={page} />
          <Route path="*" element={<LocationProbe />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { ...view, queryClient, toasts };
}
