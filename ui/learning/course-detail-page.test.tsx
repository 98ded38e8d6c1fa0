import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { http } from "msw";
import { describe, expect, it } from "vitest";
import type { LearnerEnrollment } from "../core/contract";
import { COURSE_FAILED, CourseDetailPage } from "./course-detail-page";
import { API, courseEnrollment, failure, gets, mockServer, ok, paidCourse, renderLearningPage } from "./testing/catalog-harness";

const server = mockServer();

interface Held {
  readonly courses?: LearnerEnrollment[];
  readonly chapterIds?: string[];
  readonly lectureIds?: string[];
}

/** The paid course, and what the learner holds of it; counts the reads of the granted sets. */
function answer({ courses = [], chapterIds = [], lectureIds = [] }: Held = {}) {
  const reads = { chapters: 0, courses: 0 };
  server.use(
    ...gets({ "/catalog/courses/c-1": () => ok(paidCourse()) }),
    http.get(`${API}/me/enrollments`, ({ request }) => {
      const kind = new URL(request.url).searchParams.get("resourceType");
      if (kind === "course") {
        reads.courses += 1;
        return ok(courses);
      }
      if (kind === "chapter") {
        reads.chapters += 1;
        return ok(chapterIds.map((chapterId) => ({ id: `e-${chapterId}`, resourceType: "chapter", courseId: "c-1", chapterId, status: "active" })));
      }
      return ok(lectureIds.map((lectureId) => ({ id: `e-${lectureId}`, resourceType: "lecture", courseId: "c-1", lectureId, status: "active" })));
    }),
  );
  return reads;
}

function renderDetail() {
  return renderLearningPage(<CourseDetailPage />, { path: "/courses/c-1", pattern: "/courses/:courseId" });
}

const chapter = (name: string) => screen.getByRole("region", { name });

describe("course detail page", () => {
  it("shows what the course holds, the instructor and the enrol buttons of a course not held", async () => {
    answer();
    renderDetail();
    await screen.findByRole("heading", { name: "Điện tử cơ bản" });
    expect(screen.getByText("KHOÁ HỌC GỒM").parentElement?.textContent).toBe(
      "KHOÁ HỌC GỒM2 chương2 bài giảng10 phút video1 tài liệu slide",
    );
    expect(screen.getByText("Trần Đức Hải")).toBeTruthy();
    expect(screen.getByText("TH")).toBeTruthy();
    expect(screen.getByText("2 chương · 2 bài · 10 phút video")).toBeTruthy();
    expect(await screen.findByRole("button", { name: "Đăng ký học" })).toBeTruthy();
    expect(within(chapter("Mạch điện")).getByText("CHƯƠNG 01")).toBeTruthy();
    expect(within(chapter("Mạch điện")).getByText("500.000 ₫")).toBeTruthy();
    expect(within(chapter("Bán dẫn")).getByText("Chương này chưa có bài giảng.")).toBeTruthy();
    // Lectures not held open in the preview.
    expect(screen.getByRole("link", { name: /Bài 01\s*Định luật Ôm/ }).getAttribute("href")).toBe("/courses/c-1/lectures/l-1");
  });

  it.each([
    ["success", () => ok(null), ["success: Đã đăng ký chương."], "/learn/c-1"],
    ["422, already held", () => failure(422, "Already enrolled"), [], "/learn/c-1"],
    ["another failure", () => failure(500), ["error: Internal server error"], null],
  ] as const)("enrolling a chapter: %s", async (_name, reply, toastTexts, landing) => {
    const reads = answer();
    const bodies: unknown[] = [];
    server.use(
      http.post(`${API}/catalog/courses/c-1/enroll`, async ({ request }) => {
        bodies.push(await request.json());
        return reply();
      }),
    );
    const { toasts } = renderDetail();
    await screen.findByRole("heading", { name: "Điện tử cơ bản" });
    await waitFor(() => {
      expect(reads.chapters).toBe(1);
    });
    await userEvent.click(within(chapter("Mạch điện")).getByRole("button", { name: "Đăng ký chương" }));

    if (landing === null) {
      await waitFor(() => {
        expect(toasts.map((toast) => `${toast.kind}: ${toast.message}`)).toEqual(toastTexts);
      });
      expect(screen.queryByTestId("location")).toBeNull();
    } else {
      expect((await screen.findByTestId("location")).textContent).toBe(landing);
      expect(toasts.map((toast) => `${toast.kind}: ${toast.message}`)).toEqual(toastTexts);
      await waitFor(() => {
        expect(reads.chapters).toBe(2);
      });
    }
    expect(bodies).toEqual([{ resourceId: "ch-1", resourceType: "chapter" }]);
  });

  it("covers an upcoming course's lectures without opening them in the player", async () => {
    answer({ courses: [courseEnrollment("c-1", { termStart: "2999-01-05" })] });
    renderDetail();
    const waiting = await screen.findByRole("button", { name: "Mở từ 05/01/2999" });
    expect(waiting).toHaveProperty("disabled", true);
    expect(screen.getByText("Đã đăng ký")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Đăng ký chương" })).toBeNull();
    expect(screen.queryByRole("button", { name: /^Đăng ký / })).toBeNull();
    expect(screen.getByRole("link", { name: /Định luật Ôm/ }).getAttribute("href")).toBe("/courses/c-1/lectures/l-1");
  });

  it("after an ended grant, opens a lecture held on its own in the player and offers the others", async () => {
    answer({ courses: [courseEnrollment("c-1", { status: "expired" })], chapterIds: [], lectureIds: ["l-2"] });
    renderDetail();
    await screen.findByRole("button", { name: "Đăng ký học lại" });
    const own = await screen.findByRole("link", { name: /Điện trở/ });
    await waitFor(() => {
      expect(own.getAttribute("href")).toBe("/learn/c-1/lectures/l-2");
    });
    expect(within(chapter("Mạch điện")).getByText("Đã đăng ký")).toBeTruthy();
    expect(screen.getByRole("link", { name: /Định luật Ôm/ }).getAttribute("href")).toBe("/courses/c-1/lectures/l-1");
    expect(screen.getByRole("button", { name: "Đăng ký Định luật Ôm" })).toBeTruthy();
  });

  it("shows its error block when the course cannot be read", async () => {
    server.use(...gets({ "/catalog/courses/c-1": () => ok({ unexpected: true }), "/me/enrollments": () => ok([]) }));
    renderDetail();
    expect((await screen.findByRole("alert")).textContent).toContain(COURSE_FAILED);
  });
});
