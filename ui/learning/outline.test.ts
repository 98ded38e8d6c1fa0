import { describe, expect, it } from "vitest";
import type { LectureItem } from "../core/contract";
import { defaultItem } from "./default-item";
import { buildOutline } from "./outline";
import { stopDisabled, stopHint, stopsAround } from "./stops";
import { lectureB, lectureItem, lock, twoChapterCurriculum } from "./testing/player-fixtures";

const neverDone = () => false;

describe("outline", () => {
  it("lays out the whole course from the curriculum with the open lecture's own items", () => {
    const outline = buildOutline(lectureB(), twoChapterCurriculum(), neverDone);
    expect(outline.map(({ label, name, meta, done }) => ({ label, name, meta, done }))).toEqual([
      { label: "CHƯƠNG 01", name: "Nhập môn", meta: "1/2 bài · 2 phút", done: false },
      { label: "CHƯƠNG 02", name: "Mạch", meta: "0/2 bài · 1 giờ", done: false },
    ]);
    const [a, b] = outline[0]?.lectures ?? [];
    expect(a).toMatchObject({ label: "Bài 01", title: "Điện áp", completed: true, lockText: null });
    expect(a?.items).toEqual([
      { id: 1, kind: "video", name: "Giới thiệu", subtitle: "Video · 2m 5s", done: true, locked: false, lockText: null },
      // No title: the kind label is the name, so the subtitle is the meta alone; done follows the completed lecture.
      { id: 2, kind: "document", name: "Slide PDF", subtitle: "12 trang", done: true, locked: false, lockText: null },
    ]);
    // The open lecture's quiz takes its name from the lecture and its meta from the curriculum.
    expect(b?.items).toEqual([
      { id: "3", kind: "quiz", name: "Kiểm tra chương 1", subtitle: "Bài kiểm tra · 10 câu · 15 phút", done: false, locked: false, lockText: null },
    ]);
    const d = outline[1]?.lectures[1];
    expect(d).toMatchObject({ label: "Bài 02", lockText: "Hoàn thành “Dòng điện” trước" });
    expect(d?.items[0]).toMatchObject({ locked: true, lockText: "Hoàn thành “Dòng điện” trước", done: false });
  });

  it("shows the open lecture alone while the curriculum is missing or does not list it", () => {
    const lecture = lectureB([lectureItem({ id: 9, itemType: "video", lock: lock({ open: false, reason: null }) })]);
    for (const curriculum of [undefined, { ...twoChapterCurriculum(), chapters: [] }]) {
      expect(buildOutline(lecture, curriculum, neverDone)).toEqual([
        {
          id: "ch-1",
          label: null,
          name: "Nhập môn",
          meta: null,
          done: false,
          lectures: [
            {
              id: "b",
              label: null,
              title: "Dòng điện",
              completed: false,
              lockText: null,
              items: [
                { id: 9, kind: "video", name: "Video", subtitle: "Video", done: false, locked: true, lockText: "Bạn chưa được cấp quyền học bài giảng này." },
              ],
            },
          ],
        },
      ]);
    }
  });
});

describe("default item", () => {
  const item = (id: number, open: boolean, done: boolean): LectureItem => lectureItem({ id, itemType: "video", lock: lock({ open, done }) });
  const byLock = (entry: LectureItem) => entry.lock?.done === true;

  it.each<[string, LectureItem[], number | null]>([
    ["the first open item not done", [item(1, true, true), item(2, true, false), item(3, true, false)], 2],
    ["every item done: the first open one", [item(1, false, false), item(2, true, true), item(3, true, true)], 2],
    ["every item locked: the first", [item(1, false, false), item(2, false, false)], 1],
    ["no items: none", [], null],
  ])("%s", (_name, items, expected) => {
    expect(defaultItem(items, byLock)?.id ?? null).toBe(expected);
  });
});

describe("previous and next stops", () => {
  const curriculum = twoChapterCurriculum();
  const unlockedD = {
    ...curriculum,
    chapters: curriculum.chapters.map((chapter) => ({
      ...chapter,
      lectures: chapter.lectures.map((lecture) => (lecture.id === "d" ? { ...lecture, locked: false, lockReason: null } : lecture)),
    })),
  };
  const names = (stops: ReturnType<typeof stopsAround>) => [stops.previous?.item.name ?? null, stops.next?.item.name ?? null];

  it("moves across lectures and chapters, passing over lectures without items", () => {
    const stops = stopsAround(buildOutline(lectureB(), unlockedD, neverDone), "b", 3);
    expect(names(stops)).toEqual(["Slide PDF", "Ohm"]);
    expect(stops.next?.lectureId).toBe("d");
    expect(stopDisabled(stops.next)).toBe(false);
    expect(stopHint(stops.next)).toBe("Ohm");
  });

  it("disables a locked stop and names its lock in the hint", () => {
    const stops = stopsAround(buildOutline(lectureB(), curriculum, neverDone), "b", "3");
    expect(stopDisabled(stops.next)).toBe(true);
    expect(stopHint(stops.next)).toBe("Hoàn thành “Dòng điện” trước");
    expect(stopDisabled(null)).toBe(true);
  });

  it("without a selected item, goes to the last item before the lecture and the first after it", () => {
    const outline = buildOutline(lectureB(), unlockedD, neverDone);
    expect(names(stopsAround(outline, "b", null))).toEqual(["Slide PDF", "Ohm"]);
    expect(names(stopsAround(outline, "b", 99))).toEqual(["Slide PDF", "Ohm"]);
    expect(names(stopsAround(outline, "zz", null))).toEqual([null, null]);
  });

  it("stays within the open lecture while the curriculum is unavailable", () => {
    const lecture = lectureB([lectureItem({ id: 5, itemType: "video", title: "Một" }), lectureItem({ id: 6, itemType: "document", title: "Hai" })]);
    const outline = buildOutline(lecture, undefined, neverDone);
    expect(names(stopsAround(outline, "b", 5))).toEqual([null, "Hai"]);
    expect(names(stopsAround(outline, "b", "6"))).toEqual(["Một", null]);
  });
});
