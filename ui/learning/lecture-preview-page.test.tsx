import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { http } from "msw";
import { describe, expect, it } from "vitest";
import { toCourseGrant } from "../core/learning";
import { hasLectureAccess, LecturePreviewPage } from "./lecture-preview-page";
import { API, failure, gets, mockServer, ok, paidCourse, renderLearningPage } from "./testing/catalog-harness";

const server = mockServer();

describe("lecture preview page", () => {
  it("lists the items and, on 422, goes into the player without a toast, reloading only lectures and progress", async () => {
    const reads = new Map<string, number>();
    const count = (kind: string) => reads.set(kind, (reads.get(kind) ?? 0) + 1);
    server.use(
      ...gets({
        "/catalog/courses/c-1": () => ok(paidCourse()),
        "/catalog/courses/c-1/lectures/l-1": () =>
          ok({
            title: "Định luật Ôm",
            priceVnd: 200_000,
            items: [
              { itemType: "video", title: "", media: { durationSec: 65 } },
              { itemType: "test", title: "Kiểm tra nhanh", exam: { questionCount: 5, durationMin: 10 } },
            ],
          }),
      }),
      http.get(`${API}/me/enrollments`, ({ request }) => {
        count(new URL(request.url).searchParams.get("resourceType") ?? "");
        return ok([]);
      }),
      http.post(`${API}/catalog/courses/c-1/enroll`, () => failure(422, "Already enrolled")),
    );
    const { toasts } = renderLearningPage(<LecturePreviewPage />, {
      path: "/courses/c-1/lectures/l-1",
      pattern: "/courses/:courseId/lectures/:lectureId",
    });
    await screen.findByText("Bài giảng trong khoá Điện tử cơ bản");
    expect(screen.getByText("200.000 ₫")).toBeTruthy();
    expect(screen.getByText("2 mục")).toBeTruthy();
    expect(screen.getByText("1m 5s")).toBeTruthy();
    expect(screen.getByText("5 câu · 10 phút")).toBeTruthy();
    // The kind shows under a named item, not twice for an unnamed one.
    expect(screen.getAllByText("Video")).toHaveLength(1);
    expect(screen.getByText("Bài kiểm tra")).toBeTruthy();
    await waitFor(() => {
      expect(reads.get("lecture")).toBe(1);
    });

    await userEvent.click(screen.getByRole("button", { name: "Đăng ký bài giảng" }));
    expect((await screen.findByTestId("location")).textContent).toBe("/learn/c-1/lectures/l-1");
    expect(toasts).toEqual([]);
    await waitFor(() => {
      expect(reads.get("lecture")).toBe(2);
    });
    expect([reads.get("course"), reads.get("chapter")]).toEqual([1, 1]);
  });
});

const NOW = new Date(2026, 11, 15, 10).getTime();
const open = toCourseGrant({ id: "e", resourceType: "course", courseId: "c-1", status: "active", courseStatus: "published" });
const upcoming = { ...open, termStart: "2027-01-01" };
const elsewhere = { ...open, courseId: "c-2" };

describe("hasLectureAccess", () => {
  it.each([
    ["nothing held", [], [], [], false],
    ["the lecture itself", [], [], ["l-1"], true],
    ["its chapter", [], ["ch-1"], [], true],
    ["another chapter", [], ["ch-2"], [], false],
    ["an open course grant", [open], [], [], true],
    ["an upcoming course grant only", [upcoming], [], [], false],
    ["an open grant of another course", [elsewhere], [], [], false],
  ] as const)("%s", (_name, grants, chapters, lectures, access) => {
    expect(hasLectureAccess("c-1", "l-1", paidCourse("c-1"), grants, new Set(chapters), new Set(lectures), NOW)).toBe(access);
  });

  it("needs the course's curriculum only to find the lecture's chapter", () => {
    expect(hasLectureAccess("c-1", "l-1", undefined, [], new Set(["ch-1"]), new Set(), NOW)).toBe(false);
    expect(hasLectureAccess("c-1", "l-1", undefined, [open], new Set(), new Set(), NOW)).toBe(true);
  });
});
