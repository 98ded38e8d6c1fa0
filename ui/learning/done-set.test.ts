import { describe, expect, it } from "vitest";
import { isItemDone, lectureProgressUpdate, seedDoneSet } from "./done-set";
import { lectureItem, lock } from "./testing/player-fixtures";

describe("done set", () => {
  it("starts from finished videos and from every item whose lock says done", () => {
    const items = [
      lectureItem({ id: 1, itemType: "video", videoCompleted: true }),
      lectureItem({ id: 2, itemType: "video", videoCompleted: false }),
      lectureItem({ id: "3", itemType: "document", lock: lock({ done: true }) }),
      lectureItem({ id: 4, itemType: "quiz", lock: lock({ done: true }) }),
      lectureItem({ id: 5, itemType: "document", lock: lock({ done: false }) }),
      lectureItem({ id: null, itemType: "video", videoCompleted: true }),
    ];
    expect([...seedDoneSet(items)]).toEqual(["1", "3", "4"]);
  });

  it("asks the lock first, the done set for items without one", () => {
    const set = new Set(["1", "2"]);
    expect(isItemDone(lectureItem({ id: 1, itemType: "video" }), set)).toBe(true);
    expect(isItemDone(lectureItem({ id: 2, itemType: "video", lock: lock({ done: false }) }), set)).toBe(false);
    expect(isItemDone(lectureItem({ id: 3, itemType: "video", lock: lock({ done: true }) }), set)).toBe(true);
  });

  it.each([
    ["3 items, 2 done: 67 % above the server's 33", 2, 3, { completed: false, progressPercent: 33 }, { progressPercent: 67 }],
    ["never below the server's percent", 2, 3, { completed: false, progressPercent: 80 }, null],
    ["all done completes the lecture", 3, 3, { completed: false, progressPercent: 67 }, { progressPercent: 100, completed: true }],
    ["an already completed lecture is not completed again", 3, 3, { completed: true, progressPercent: 100 }, null],
  ])("%s", (_name, done, count, lecture, expected) => {
    expect(lectureProgressUpdate(done, count, lecture)).toEqual(expected);
  });
});
