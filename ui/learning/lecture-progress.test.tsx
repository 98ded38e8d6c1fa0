import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, onTestFinished } from "vitest";
import { installApiClient } from "../core/api";
import type { LearnerLecture } from "../core/contract";
import { session } from "../core/session/testing/fixtures";
import { platformRoute, sessionHarness } from "../core/session/testing/harness";
import { useDoneSet } from "./done-set";
import { useLectureProgress } from "./lecture-progress";
import { lectureB, lectureItem, lock } from "./testing/player-fixtures";
import { ok } from "./testing/player-harness";

function harness() {
  const answers = {
    "POST /enrollments/en-1/lecture-progress": () => ok(),
    "POST /enrollments/en-2/lecture-progress": () => ok(),
    "POST /enrollments/en-1/video-progress": () => ok({ completedItemIds: [] }),
    "PATCH /enrollments/en-1/lecture-progress/b": () => ok(),
  };
  const test = sessionHarness({ session: session(), route: platformRoute(answers) });
  onTestFinished(installApiClient(test.api));
  return test;
}

function useProgressOf(lecture: LearnerLecture | undefined) {
  const { doneSet, add } = useDoneSet(lecture);
  return { doneSet, progress: useLectureProgress({ courseId: "c-1", lecture, doneSet, addDone: add }) };
}

describe("lecture progress reports", () => {
  it("marks a second of three items done: the done set grows and 67 % is sent", async () => {
    const test = harness();
    const lecture = lectureB([
      lectureItem({ id: 1, itemType: "document", lock: lock({ done: true }) }),
      lectureItem({ id: 2, itemType: "video", mediaId: "m-2" }),
      lectureItem({ id: 3, itemType: "quiz" }),
    ]);
    const view = renderHook(() => useProgressOf(lecture), { wrapper: test.Wrapper });
    expect([...view.result.current.doneSet]).toEqual(["1"]);
    act(() => {
      view.result.current.progress.markDone(2);
    });
    await waitFor(() => {
      expect(test.server.to("/enrollments/en-1/lecture-progress/b").map((request) => request.body)).toEqual([{ progressPercent: 67 }]);
    });
    expect([...view.result.current.doneSet]).toEqual(["1", "2"]);
  });

  it("fails with the progress toast when the lecture has no enrolment", async () => {
    const test = harness();
    const lecture = { ...lectureB([lectureItem({ id: 2, itemType: "video" })]), enrollment: null };
    const view = renderHook(() => useProgressOf(lecture), { wrapper: test.Wrapper });
    act(() => {
      view.result.current.progress.markDone(2);
    });
    await waitFor(() => {
      expect(test.toasts).toEqual([{ kind: "error", message: "Không lưu được tiến độ." }]);
    });
  });

  it("sends a player's last report with its own media and enrolment after the page moved on", async () => {
    const test = harness();
    const first = lectureB([lectureItem({ id: 2, itemType: "video", mediaId: "m-2", positionSec: 42 })]);
    const second: LearnerLecture = {
      ...lectureB([lectureItem({ id: 7, itemType: "video", mediaId: "m-7" })]),
      lecture: { id: "x", title: "Khác", progressPercent: 0, completed: false },
      enrollment: { id: "en-2" },
    };
    const view = renderHook(({ lecture }) => useProgressOf(lecture), { wrapper: test.Wrapper, initialProps: { lecture: first } });
    const firstItem = first.items[0];
    if (!firstItem) throw new Error("fixture without item");
    const callbacks = view.result.current.progress.videoProgress(firstItem);
    expect(callbacks.startPositionSec).toBe(42);

    view.rerender({ lecture: second });
    callbacks.onProgress?.(118, 9);
    await waitFor(() => {
      expect(test.server.to("/enrollments/en-1/video-progress").map((request) => request.body)).toEqual([
        { mediaId: "m-2", positionSec: 118, watchedSec: 9 },
      ]);
    });
    expect(test.server.to("/enrollments/en-2/video-progress")).toEqual([]);
  });
});
