import type {
  CurriculumItem,
  CurriculumLecture,
  ItemLock,
  LearnerCurriculum,
  LearnerLecture,
  LectureItem,
} from "../../core/contract";

export function lock(overrides: Partial<ItemLock> = {}): ItemLock {
  return { open: true, done: false, requirements: [], ...overrides };
}

export function lectureItem(overrides: Partial<LectureItem> & Pick<LectureItem, "id" | "itemType">): LectureItem {
  return { title: "", mediaId: null, positionSec: 0, videoCompleted: false, lock: null, ...overrides };
}

export function curriculumItem(overrides: Partial<CurriculumItem> & Pick<CurriculumItem, "id" | "itemType">): CurriculumItem {
  return { title: "", ...overrides };
}

export function curriculumLecture(id: string, overrides: Partial<CurriculumLecture> = {}): CurriculumLecture {
  const items = overrides.items ?? [];
  return {
    id,
    title: `Bài ${id}`,
    locked: false,
    lockReason: null,
    completed: false,
    progressPercent: 0,
    itemCount: items.length,
    items,
    ...overrides,
  };
}

/**
 * Two chapters: the first with lectures a (video 1, document 2) and b (quiz 3), the second
 * with an empty lecture c and a locked lecture d (video 4) waiting for b.
 */
export function twoChapterCurriculum(): LearnerCurriculum {
  return {
    course: { name: "Điện tử cơ bản", description: "", termStart: null, termEnd: null, progress: { percent: 25, completedLectures: 1, totalLectures: 4 } },
    chapters: [
      {
        id: "ch-1",
        name: "Nhập môn",
        progress: { completedLectures: 1, totalLectures: 2, percent: 50 },
        lectures: [
          curriculumLecture("a", {
            title: "Điện áp",
            completed: true,
            progressPercent: 100,
            items: [
              curriculumItem({ id: 1, itemType: "video", title: "Giới thiệu", durationSec: 125, lock: { open: true, done: true } }),
              curriculumItem({ id: 2, itemType: "document", title: "", pages: 12 }),
            ],
          }),
          curriculumLecture("b", {
            title: "Dòng điện",
            items: [curriculumItem({ id: "3", itemType: "quiz", title: "Kiểm tra", questionCount: 10, durationMin: 15 })],
          }),
        ],
      },
      {
        id: "ch-2",
        name: "Mạch",
        progress: { completedLectures: 0, totalLectures: 2, percent: 0 },
        lectures: [
          curriculumLecture("c", { title: "Trống" }),
          curriculumLecture("d", {
            title: "Định luật Ohm",
            locked: true,
            lockReason: { kind: "previous_lecture", lectureId: "b", lectureTitle: "Dòng điện" },
            items: [curriculumItem({ id: 4, itemType: "video", title: "Ohm", durationSec: 3600 })],
          }),
        ],
      },
    ],
  };
}

/** Lecture b as the learner opens it: one quiz item, id sent as text. */
export function lectureB(items: LectureItem[] = [lectureItem({ id: "3", itemType: "quiz", quizTitle: "Kiểm tra chương 1", lock: lock() })]): LearnerLecture {
  return {
    course: { name: "Điện tử cơ bản" },
    chapter: { id: "ch-1", name: "Nhập môn" },
    lecture: { id: "b", title: "Dòng điện", description: "", progressPercent: 0, completed: false },
    enrollment: { id: "en-1" },
    items,
  };
}
