import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, onTestFinished } from "vitest";
import { createFakeHost } from "../core/testing/fake-host";
import { LecturePage } from "./lecture-page";
import { lectureB, twoChapterCurriculum } from "./testing/player-fixtures";
import { failure, ok, renderPlayerPage } from "./testing/player-harness";

const LECTURE_D = "/me/courses/c-1/lectures/d";

function open(lecture: () => Response, lectureId = "d") {
  return renderPlayerPage(<LecturePage />, {
    pattern: "/learn/:courseId/lectures/:lectureId",
    path: `/learn/c-1/lectures/${lectureId}`,
    server: {
      "GET /me/courses/c-1": () => ok(twoChapterCurriculum()),
      [`GET /me/courses/c-1/lectures/${lectureId}`]: lecture,
      "POST /enrollments/en-1/lecture-progress": () => ok(),
      "GET /me/lectures/b/quiz-access": () => ok({ status: null, canRequest: true, attemptNo: 0, autoApproveLimit: 3, durationMin: 20 }),
    },
  });
}

describe("lecture page", () => {
  it.each([
    ["its code", { code: "CONTENT_LOCKED" }],
    ["its error name", { error: "ContentLockedError" }],
  ])("shows the lock block for a lecture locked by %s, after one call, and goes to what must come first", async (_name, extra) => {
    const page = open(() => failure(403, "Content is locked", extra));
    await screen.findByRole("heading", { name: "Định luật Ohm" });
    expect(screen.getByText("Bài giảng này chưa mở. Hoàn thành “Dòng điện” trước")).toBeTruthy();
    expect(page.requests(LECTURE_D)).toHaveLength(1);

    await userEvent.click(screen.getByRole("button", { name: "Đi tới nội dung cần học" }));
    // The same page stays and loads the lecture that must be completed first.
    await waitFor(() => {
      expect(page.requests("/me/courses/c-1/lectures/b")).not.toHaveLength(0);
    });
  });

  it("retries another failure once, then shows the error block", async () => {
    const page = open(() => failure(500, "Boom"));
    await screen.findByRole("button", { name: "Thử lại" }, { timeout: 4000 });
    expect(screen.getByRole("alert").textContent).toContain("Boom");
    expect(page.requests(LECTURE_D)).toHaveLength(2);
  });

  it("opens on the default item, reports the lecture start and shows the quiz panel", async () => {
    const page = open(() => ok(lectureB()), "b");
    await screen.findByRole("heading", { name: "Kiểm tra chương 1", level: 1 });
    await screen.findByRole("button", { name: "Yêu cầu làm bài" });
    expect(page.requests("/enrollments/en-1/lecture-progress")).toEqual([
      expect.objectContaining({ method: "POST", body: { lectureId: "b" } }),
    ]);
    // The only item is last of lecture b; the next one lies in the second chapter behind a lock.
    expect(screen.getByRole<HTMLButtonElement>("button", { name: /Tiếp theo/ }).disabled).toBe(true);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: /Trước/ }).disabled).toBe(false);
  });

  it("keeps capture protection on while moving to another lecture, and turns it off on leaving", async () => {
    const host = createFakeHost("macos");
    onTestFinished(host.install());
    const protection = () => host.calls.filter((call) => call.command === "set_capture_protection").map((call) => call.args?.enabled);
    const page = open(() => ok(lectureB()), "b");
    const previous = await screen.findByRole("button", { name: /Trước/ });
    await waitFor(() => {
      expect((previous as HTMLButtonElement).disabled).toBe(false);
    });
    await userEvent.click(previous);
    await waitFor(() => {
      expect(page.requests("/me/courses/c-1/lectures/a")).not.toHaveLength(0);
    });
    expect(protection()).toEqual([true]);
    page.unmount();
    expect(protection()).toEqual([true, false]);
  });
});
