import { describe, expect, it } from "vitest";
import { announcementText, newlyOpened } from "./unlock-announcements";

describe("unlock announcements", () => {
  it("takes the first data as the baseline, then names what went from locked to open", () => {
    const known = new Map<string, boolean>();
    expect(newlyOpened(known, [{ id: "a", name: "Một", open: false }, { id: "b", name: "Hai", open: true }])).toEqual([]);
    expect(
      newlyOpened(known, [
        { id: "a", name: "Một", open: true },
        { id: "b", name: "Hai", open: true },
        { id: "c", name: "Ba", open: true },
      ]),
    ).toEqual(["Một"]);
    // Something seen for the first time, open or not, only joins the baseline.
    expect(newlyOpened(known, [{ id: "d", name: "Bốn", open: false }])).toEqual([]);
    expect(newlyOpened(known, [{ id: "d", name: "Bốn", open: true }, { id: "a", name: "Một", open: true }])).toEqual(["Bốn"]);
  });

  it("joins the names in one sentence", () => {
    expect(announcementText(["Bài 2", "Bài 3"])).toBe("Đã mở: Bài 2, Bài 3");
  });
});
