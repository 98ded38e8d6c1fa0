import { describe, expect, it } from "vitest";
import type { CatalogItem } from "../contract";
import { itemSummary, videoSeconds } from "./items";

describe("itemSummary", () => {
  const cases: [string, CatalogItem, [string, string, string, string | null]][] = [
    ["titled video", { itemType: "video", title: "Mở đầu", media: { durationSec: 3725 } }, ["video", "Mở đầu", "Video", "1h 2m 5s"]],
    ["untitled video without a length", { itemType: "video", title: "", media: { durationSec: 0 } }, ["video", "Video", "Video", null]],
    ["document with pages", { itemType: "document", title: null, media: { pages: 12 } }, ["document", "Slide PDF", "Slide PDF", "12 trang"]],
    ["document without pages", { itemType: "document", title: "Bài đọc", media: null }, ["document", "Bài đọc", "Slide PDF", null]],
    [
      "test with questions and minutes",
      { itemType: "test", title: "Kiểm tra", exam: { questionCount: 10, durationMin: 15 } },
      ["quiz", "Kiểm tra", "Bài kiểm tra", "10 câu · 15 phút"],
    ],
    ["test with questions only", { itemType: "test", exam: { questionCount: 8 } }, ["quiz", "Bài kiểm tra", "Bài kiểm tra", "8 câu"]],
    ["test with minutes only", { itemType: "test", exam: { durationMin: 15 } }, ["quiz", "Bài kiểm tra", "Bài kiểm tra", null]],
  ];
  it.each(cases)("%s", (_name, item, [kind, name, label, meta]) => {
    expect(itemSummary(item)).toEqual({ kind, name, label, meta });
  });
});

describe("videoSeconds", () => {
  it("adds the lengths of videos only, a missing one counting 0", () => {
    const items: CatalogItem[] = [
      { itemType: "video", media: { durationSec: 59 } },
      { itemType: "video", media: null },
      { itemType: "document", media: { durationSec: 400, pages: 3 } },
      { itemType: "video", media: { durationSec: 61 } },
    ];
    expect(videoSeconds(items)).toBe(120);
  });
});
