import { describe, expect, it } from "vitest";
import type { LearnerEnrollment } from "../contract";
import { activeResourceIds, courseGrantsOf, dedupeGrants, toCourseGrant } from "./grants";

const NOW = new Date(2026, 11, 15, 9).getTime();

function enrollment(id: string, overrides: Partial<LearnerEnrollment> = {}): LearnerEnrollment {
  return { id, resourceType: "course", courseId: "c-1", status: "active", courseStatus: "published", ...overrides };
}

describe("toCourseGrant", () => {
  it("fills the members the server left out", () => {
    expect(toCourseGrant({ id: "e-9", resourceType: "course", status: "active" })).toEqual({
      id: "e-9",
      courseId: "",
      name: "Khoá học",
      type: null,
      status: "active",
      termStart: null,
      termEnd: null,
      thumbnailUrl: null,
      courseStatus: "published",
    });
  });

  it("keeps an explicit null course status (a removed course) and survives a JSON round trip", () => {
    const grant = toCourseGrant(enrollment("e-1", { courseStatus: null }));
    expect(grant.courseStatus).toBeNull();
    expect((JSON.parse(JSON.stringify(grant)) as typeof grant).courseStatus).toBeNull();
  });

  it("keeps only course enrolments", () => {
    const list = [enrollment("a"), enrollment("b", { resourceType: "chapter", chapterId: "ch-1" }), enrollment("c")];
    expect(courseGrantsOf(list).map((grant) => grant.id)).toEqual(["a", "c"]);
  });
});

describe("dedupeGrants", () => {
  const cases: [string, LearnerEnrollment[], string[]][] = [
    [
      "an open grant wins over an ended one met first",
      [enrollment("ended", { status: "expired" }), enrollment("open")],
      ["open"],
    ],
    [
      "upcoming beats closed, closed beats ended",
      [
        enrollment("ended", { termEnd: "2026-12-01" }),
        enrollment("closed", { courseStatus: "draft" }),
        enrollment("upcoming", { termStart: "2027-01-01" }),
      ],
      ["upcoming"],
    ],
    ["on equal rank the first met stays", [enrollment("first"), enrollment("second")], ["first"]],
    [
      "courses keep the order they were first met in",
      [
        enrollment("b-ended", { courseId: "b", status: "revoked" }),
        enrollment("a", { courseId: "a" }),
        enrollment("b-open", { courseId: "b" }),
      ],
      ["b-open", "a"],
    ],
  ];
  it.each(cases)("%s", (_name, list, ids) => {
    expect(dedupeGrants(courseGrantsOf(list), NOW).map((grant) => grant.id)).toEqual(ids);
  });
});

describe("activeResourceIds", () => {
  it("lists the active chapter or lecture ids once each", () => {
    const list: LearnerEnrollment[] = [
      enrollment("1", { resourceType: "chapter", chapterId: "ch-1" }),
      enrollment("2", { resourceType: "chapter", chapterId: "ch-2", status: "revoked" }),
      enrollment("3", { resourceType: "chapter", chapterId: "ch-1" }),
      enrollment("4", { resourceType: "lecture", lectureId: "l-1" }),
      enrollment("5", { resourceType: "chapter", chapterId: null }),
    ];
    expect(activeResourceIds(list, "chapter")).toEqual(["ch-1"]);
    expect(activeResourceIds(list, "lecture")).toEqual(["l-1"]);
  });
});
