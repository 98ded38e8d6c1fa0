import { describe, expect, it } from "vitest";
import { QUESTION_TYPES, questionSchema, testPartSchema, testSchema, answerResponseSchema } from "../contract";
import { chosenKeys, isFlagged, isUnanswered } from "./answer-response";
import {
  attachmentTypeLabel,
  attemptStatusLabel,
  difficultyChoiceLabel,
  difficultyText,
  examQuestionTypeLabel,
  examScheduleTypeLabel,
  QUESTION_TYPE_CHOICES,
  questionTypeLabel,
  statusLabel,
  testStatusDescription,
  testTypeLabel,
  TEST_TYPE_CHOICES,
} from "./labels";
import { canAddPart, testPartPromptName, testPartTitle, testQuestionCount } from "./tests-model";

describe("reading answers leniently", () => {
  it("keeps enumeration values and members the client does not know", () => {
    const question = questionSchema.parse({
      id: "q9",
      type: "matching",
      content: "Nối cột",
      difficulty: 3,
      status: "archived",
      media: [{ id: 4, mediaId: "m1", mediaType: "audio" }],
      rubric: "mới",
    });
    expect(question).toMatchObject({ type: "matching", status: "archived", rubric: "mới" });
    expect(questionTypeLabel(question.type)).toBeUndefined();
    expect(examQuestionTypeLabel(question.type)).toBeUndefined();
    expect(statusLabel(question.status)).toBeUndefined();
  });

  it("reads tests and parts with new values and null names", () => {
    expect(testSchema.parse({ id: "t1", name: "Đề", type: "placement", status: "retired", description: null })).toMatchObject({
      type: "placement",
    });
    expect(testPartSchema.parse({ id: 2, name: null, questions: [{ questionId: "q1", position: 0 }] }).name).toBeNull();
  });
});

describe("labels", () => {
  it("lists the six types in their fixed order with authoring labels", () => {
    expect(QUESTION_TYPE_CHOICES.map((choice) => choice.value)).toEqual([...QUESTION_TYPES]);
    expect(QUESTION_TYPE_CHOICES.map((choice) => choice.label)).toEqual([
      "Một đáp án",
      "Nhiều đáp án",
      "Đúng/Sai",
      "Sắp xếp",
      "Điền khuyết",
      "Tự luận",
    ]);
  });

  it.each([
    ["true_false", "Đúng/Sai", "Đúng / Sai"],
    ["fill_in", "Điền khuyết", "Điền khuyết"],
    ["toString", undefined, undefined],
  ])("type %s: authoring %s, exam %s", (type, authoring, exam) => {
    expect(questionTypeLabel(type)).toBe(authoring);
    expect(examQuestionTypeLabel(type)).toBe(exam);
  });

  it.each<[string, (value: string) => string | undefined, string, string | undefined]>([
    ["status", statusLabel, "draft", "Nháp"],
    ["status", statusLabel, "published", "Đã xuất bản"],
    ["test status description", testStatusDescription, "published", "Đề đã xuất bản, sẵn sàng đưa vào ca thi."],
    ["attachment", attachmentTypeLabel, "document", "Tài liệu (PDF)"],
    ["attachment", attachmentTypeLabel, "image", "Hình ảnh"],
    ["attempt status", attemptStatusLabel, "in_progress", "Đang làm"],
    ["attempt status", attemptStatusLabel, "graded", "Đã chấm"],
    ["schedule type", examScheduleTypeLabel, "in_course", "Trong khoá học"],
    ["test type", testTypeLabel, "midterm", "Giữa kỳ"],
    ["test type", testTypeLabel, "weekly", undefined],
  ])("%s %s reads %s", (_kind, label, value, expected) => {
    expect(label(value)).toBe(expected);
  });

  it("orders test types and writes difficulty both ways", () => {
    expect(TEST_TYPE_CHOICES.map((choice) => choice.label)).toEqual(["Đầu vào", "Quiz", "Giữa kỳ", "Cuối kỳ"]);
    expect([difficultyChoiceLabel(1), difficultyText(3)]).toEqual(["Mức 1", "3/5"]);
  });
});

describe("tests and parts", () => {
  it.each([
    [{ name: "Nghe hiểu" }, 0, "Nghe hiểu", "Nghe hiểu"],
    [{ name: "   " }, 1, "Phần 2", "chưa đặt tên"],
    [{ name: null }, 2, "Phần 3", "chưa đặt tên"],
    [{}, 0, "Phần 1", "chưa đặt tên"],
  ])("part %j at %i is titled %s", (part, index, title, promptName) => {
    expect(testPartTitle(part, index)).toBe(title);
    expect(testPartPromptName(part)).toBe(promptName);
  });

  const q = (questionId: string) => ({ questionId, position: 0 });
  it.each([
    ["fixed questions only", 3, [], 3],
    ["parts count over all parts", 0, [{ questions: [q("a"), q("b")] }, { questions: [q("c")] }], 3],
    ["empty parts", 0, [{ questions: [] }], 0],
  ])("%s", (_case, fixed, parts, count) => {
    expect(testQuestionCount(fixed, parts)).toBe(count);
  });

  it.each([
    [0, true],
    [1, false],
  ])("with %i fixed questions a part can be added: %s", (fixed, allowed) => {
    expect(canAddPart(fixed)).toBe(allowed);
  });
});

describe("stored answers", () => {
  it.each([
    ["missing", null, false, [], true],
    ["flag only", { selectedKeys: ["_flagged"] }, true, [], true],
    ["blank text", { selectedKeys: [], answerText: "  " }, false, [], true],
    ["ordering with the flag", { selectedKeys: ["C", "_flagged", "A", "B"] }, true, ["C", "A", "B"], false],
    ["typed text", { selectedKeys: null, answerText: "Hà Nội" }, false, [], false],
  ])("%s", (_case, raw, flagged, keys, unanswered) => {
    const response = raw === null ? null : answerResponseSchema.parse(raw);
    expect(isFlagged(response)).toBe(flagged);
    expect(chosenKeys(response)).toEqual(keys);
    expect(isUnanswered(response)).toBe(unanswered);
  });
});
