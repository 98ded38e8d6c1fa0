import { screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { COURSE_ACCESS_MESSAGES } from "../core/contract";
import { COURSE_NOTICES, CoursePage } from "./course-page";
import { twoChapterCurriculum } from "./testing/player-fixtures";
import { failure, ok, renderPlayerPage } from "./testing/player-harness";

const open = (answer: () => Response) =>
  renderPlayerPage(<CoursePage />, { pattern: "/learn/:courseId", path: "/learn/c-1", server: { "GET /me/courses/c-1": answer } });

describe("course page", () => {
  it.each(COURSE_ACCESS_MESSAGES)("replaces the page with a notice for %s", async (message) => {
    const page = open(() => failure(403, message));
    const notice = COURSE_NOTICES[message];
    await screen.findByText(notice.title);
    expect(screen.getByText(notice.text)).toBeTruthy();
    expect(screen.getByRole("link", { name: "Khoá học" }).getAttribute("href")).toBe("/courses");
    expect(screen.queryByRole("button", { name: "Thử lại" })).toBeNull();
    expect(page.requests("/me/courses/c-1")).toHaveLength(1);
  });

  it("shows the error block for any other failure", async () => {
    const page = open(() => failure(500, "Boom"));
    await screen.findByRole("button", { name: "Thử lại" }, { timeout: 4000 });
    expect(screen.getByRole("alert").textContent).toContain("Boom");
    // Retried once, unlike the notices, whose answer would not change.
    expect(page.requests("/me/courses/c-1")).toHaveLength(2);
  });

  it("offers the next lecture and shows locks, progress and what comes next", async () => {
    open(() => ok(twoChapterCurriculum()));
    const next = await screen.findByRole("link", { name: "Học tiếp" });
    expect(next.getAttribute("href")).toBe("/learn/c-1/lectures/b");
    expect(screen.getByText("Tiếp theo: Chương 01 · Bài 02 · Dòng điện")).toBeTruthy();
    expect(screen.getByText("1/4 bài giảng")).toBeTruthy();
    expect(screen.getByText("2 chương · 4 bài")).toBeTruthy();
    const locked = screen.getByText("Định luật Ohm").closest("[data-locked]");
    expect(locked?.getAttribute("title")).toBe("Hoàn thành “Dòng điện” trước");
    expect(locked?.textContent).toContain("Hoàn thành “Dòng điện” trước");
  });
});
