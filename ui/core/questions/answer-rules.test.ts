import { describe, expect, it } from "vitest";
import type { QuestionType } from "../contract";
import {
  ANSWER_MESSAGES as M,
  answerRulesFor,
  answersForType,
  newAnswerRow,
  nextOptionKey,
  optionKeyAt,
  validateAnswers,
  type AnswerRow,
} from "./answer-rules";

/** Rows from compact specs: "A*:text" is key A, correct, content "text". */
function rows(...specs: string[]): AnswerRow[] {
  return specs.map((spec) => {
    const [head = "", content = ""] = spec.split(":");
    const correct = head.endsWith("*");
    return { key: correct ? head.slice(0, -1) : head, content, correct };
  });
}

describe("optionKeyAt", () => {
  it.each([
    [0, "A"],
    [3, "D"],
    [25, "Z"],
    [26, "K27"],
    [30, "K31"],
  ])("index %i gives %s", (index, key) => {
    expect(optionKeyAt(index)).toBe(key);
  });
});

describe("the key of an added row", () => {
  it.each([
    ["after A B C", rows("A", "B", "C"), "D"],
    ["skips a taken key: A B D", rows("A", "B", "D"), "E"],
    ["compares case-insensitively and trimmed: A b ' d '", rows("A", "b", " d "), "E"],
    ["skips several taken keys", rows("D", "E"), "C"],
    ["after custom keys", rows("X", "Y"), "C"],
    ["from nothing", rows(), "A"],
  ])("%s", (_case, existing, key) => {
    expect(nextOptionKey(existing)).toBe(key);
  });

  it.each<[QuestionType, boolean]>([
    ["single_choice", false],
    ["multi_choice", false],
    ["ordering", true],
    ["fill_in", true],
  ])("a new %s row is empty and correct=%s", (type, correct) => {
    expect(newAnswerRow(type, rows("A", "B"))).toEqual({ key: "C", content: "", correct });
  });
});

describe("answerRulesFor", () => {
  it.each<[QuestionType, number, string, string]>([
    ["single_choice", 2, "single", "Đánh dấu đúng một đáp án đúng."],
    ["multi_choice", 2, "multiple", "Đánh dấu ít nhất một đáp án đúng."],
    ["true_false", 2, "true_false", "Luôn có đúng 2 phương án T (Đúng) và F (Sai) — chọn phương án đúng."],
    ["ordering", 2, "all", "Các mục theo đúng thứ tự — sắp xếp bằng nút mũi tên."],
    ["fill_in", 1, "all", "Liệt kê mọi cách viết được chấp nhận; đáp án so khớp với văn bản học viên nhập."],
    ["essay", 0, "none", "Câu tự luận không có đáp án sẵn."],
  ])("%s: at least %i rows, marking %s", (type, minRows, marking, hint) => {
    expect(answerRulesFor(type)).toEqual({ minRows, marking, hint });
  });
});

describe("validateAnswers", () => {
  it.each<[string, QuestionType, AnswerRow[], string | undefined]>([
    // single choice
    ["single: one correct of two", "single_choice", rows("A*:Hà Nội", "B:Huế"), undefined],
    ["single: blank rows ignored", "single_choice", rows("A*:Hà Nội", "B:Huế", "C:", "D:  "), undefined],
    ["single: a blank correct row does not count", "single_choice", rows("A:Hà Nội", "B:Huế", "C*:"), M.singleCorrect],
    ["single: one filled row", "single_choice", rows("A*:Hà Nội", "B:", "C:"), M.twoOptions],
    ["single: two correct", "single_choice", rows("A*:x", "B*:y"), M.singleCorrect],
    ["single: none correct", "single_choice", rows("A:x", "B:y"), M.singleCorrect],
    ["single: keys a and A clash", "single_choice", rows("a*:x", "A:y"), M.duplicateKeys],
    ["single: keys clash after trimming", "single_choice", rows(" B*:x", "b :y"), M.duplicateKeys],
    ["single: duplicate key on a blank row is ignored", "single_choice", rows("A*:x", "B:y", "A:"), undefined],
    ["single: duplicates win over the count", "single_choice", rows("A:x", "A:y"), M.duplicateKeys],
    // multiple choice
    ["multi: two correct", "multi_choice", rows("A*:x", "B*:y", "C:z"), undefined],
    ["multi: none correct", "multi_choice", rows("A:x", "B:y"), M.multiCorrect],
    ["multi: one row", "multi_choice", rows("A*:x"), M.twoOptions],
    // true / false
    ["true/false: T correct", "true_false", rows("T*:Đúng", "F:Sai"), undefined],
    ["true/false: F correct", "true_false", rows("T:Đúng", "F*:Sai"), undefined],
    ["true/false: lower-case keys", "true_false", rows("t:Đúng", " f*:Sai"), undefined],
    ["true/false: both correct", "true_false", rows("T*:Đúng", "F*:Sai"), M.trueFalseCorrect],
    ["true/false: neither correct", "true_false", rows("T:Đúng", "F:Sai"), M.trueFalseCorrect],
    ["true/false: other keys", "true_false", rows("A*:Đúng", "B:Sai"), M.trueFalsePair],
    ["true/false: three rows", "true_false", rows("T*:Đúng", "F:Sai", "X:?"), M.trueFalsePair],
    ["true/false: T twice is a duplicate", "true_false", rows("T*:Đúng", "t:Sai"), M.duplicateKeys],
    // ordering
    ["ordering: all correct", "ordering", rows("A*:1", "B*:2", "C*:3"), undefined],
    ["ordering: one item", "ordering", rows("A*:1", "B*:"), M.orderingItems],
    ["ordering: one not correct", "ordering", rows("A*:1", "B:2"), M.orderingAllCorrect],
    // fill in
    ["fill-in: one spelling", "fill_in", rows("A*:Hà Nội"), undefined],
    ["fill-in: only blank rows", "fill_in", rows("A*:", "B*: "), M.fillInEntries],
    ["fill-in: a spelling not correct", "fill_in", rows("A*:Hà Nội", "B:Ha Noi"), M.fillInAllCorrect],
    // essay
    ["essay: no rows", "essay", [], undefined],
    ["essay: blank rows only", "essay", rows("A:", "B: "), undefined],
    ["essay: a filled row", "essay", rows("A:x"), M.essayHasAnswers],
    ["essay: duplicate keys are not checked", "essay", rows("A:x", "A:y"), M.essayHasAnswers],
  ])("%s", (_case, type, answers, message) => {
    expect(validateAnswers(type, answers)).toBe(message);
  });
});

describe("answersForType", () => {
  const fourSingle = rows("A*:Hà Nội", "B:Huế", "C:", "D:Đà Nẵng");

  it.each<[string, QuestionType, AnswerRow[], AnswerRow[]]>([
    [
      "four single-choice rows to fill-in keep four rows, all correct, contents kept",
      "fill_in",
      fourSingle,
      rows("A*:Hà Nội", "B*:Huế", "C*:", "D*:Đà Nẵng"),
    ],
    ["an essay to ordering gives four empty rows, all correct", "ordering", [], rows("A*", "B*", "C*", "D*")],
    ["an essay to fill-in gives one empty row, correct", "fill_in", [], rows("A*")],
    ["an essay to single choice gives four empty rows, none correct", "single_choice", [], rows("A", "B", "C", "D")],
    ["any type to essay gives no rows", "essay", fourSingle, []],
    ["one row to ordering gives two", "ordering", rows("A*:x"), rows("A*:x", "B*")],
    ["one row to multiple choice gives two, none correct", "multi_choice", rows("A*:x"), rows("A:x", "B")],
    [
      "keys are regenerated and correctness reset",
      "multi_choice",
      rows("X*:x", "Y*:y"),
      rows("A:x", "B:y"),
    ],
    [
      "more than six rows are cut to six",
      "single_choice",
      rows("A:1", "B:2", "C:3", "D:4", "E:5", "F:6", "G:7"),
      rows("A:1", "B:2", "C:3", "D:4", "E:5", "F:6"),
    ],
  ])("%s", (_case, type, previous, expected) => {
    expect(answersForType(type, previous)).toEqual(expected);
  });

  it.each<[string, AnswerRow[]]>([
    ["from single choice", fourSingle],
    ["from an essay", []],
    ["from true/false itself", rows("T:Đúng", "F*:Sai")],
  ])("to true/false %s yields exactly the T/F pair", (_case, previous) => {
    expect(answersForType("true_false", previous)).toEqual(rows("T*:Đúng", "F:Sai"));
  });

  it("does not share rows with its result", () => {
    for (const changed of answersForType("true_false", [])) changed.content = "changed";
    expect(answersForType("true_false", [])[0]?.content).toBe("Đúng");
  });
});
