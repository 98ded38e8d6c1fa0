import { describe, expect, it } from "vitest";
import {
  questionCreateBodySchema,
  questionSchema,
  questionUpdateBodySchema,
  type Question,
  type QuestionType,
} from "../contract";
import { ANSWER_MESSAGES } from "./answer-rules";
import {
  FIELD_MESSAGES as F,
  checkQuestionForm,
  createQuestionBody,
  newQuestionForm,
  questionFieldResolver,
  questionToForm,
  updateQuestionBody,
  withAnswerRules,
  type QuestionFormValues,
} from "./question-form";

function form(overrides: Partial<QuestionFormValues>): QuestionFormValues {
  return { ...newQuestionForm(), content: "Thủ đô của Việt Nam?", ...overrides };
}

const row = (key: string, content: string, correct = false) => ({ key, content, correct });

describe("new question defaults", () => {
  it("is a single-choice draft form at level 3 with four empty rows A to D", () => {
    expect(newQuestionForm()).toEqual({
      type: "single_choice",
      content: "",
      explanation: "",
      difficulty: 3,
      isPublic: false,
      answers: [row("A", ""), row("B", ""), row("C", ""), row("D", "")],
    });
  });
});

describe("loading a question into the form", () => {
  const stored: Question = questionSchema.parse({
    id: "q1",
    type: "multi_choice",
    content: "Chọn các số chẵn",
    explanation: null,
    difficulty: 4,
    isPublic: true,
    status: "published",
    answers: [
      { id: 2, optionKey: "B", content: "2", position: 1 },
      { id: 1, optionKey: "A", content: "1", position: 0 },
      { id: 3, optionKey: "C", content: "4", position: 2 },
    ],
    answerData: { correctKeys: ["B", "C"] },
    tagIds: [],
  });

  it("keeps the server's option order and marks the keys listed as correct", () => {
    expect(questionToForm(stored)).toEqual({
      type: "multi_choice",
      content: "Chọn các số chẵn",
      explanation: "",
      difficulty: 4,
      isPublic: true,
      answers: [row("B", "2", true), row("A", "1"), row("C", "4", true)],
    });
  });

  it("reads missing options, correct keys and isPublic as empty and false", () => {
    const bare = questionSchema.parse({ id: "q2", type: "essay", content: "Bàn luận", difficulty: 2, status: "draft" });
    expect(questionToForm(bare)).toMatchObject({ answers: [], isPublic: false, explanation: "" });
  });

  it("gives no form for a type the client does not know", () => {
    expect(questionToForm({ ...stored, type: "matching" })).toBeNull();
  });
});

describe("checks on save", () => {
  it.each<[string, Partial<QuestionFormValues>, ReturnType<typeof checkQuestionForm>]>([
    ["a valid question", { answers: [row("A", "Hà Nội", true), row("B", "Huế")] }, { ok: true }],
    ["blank content", { content: "   " }, { ok: false, fieldErrors: [{ path: "content", message: F.content }] }],
    [
      "a fractional difficulty",
      { difficulty: 2.5 },
      { ok: false, fieldErrors: [{ path: "difficulty", message: F.difficultyInteger }] },
    ],
    [
      "a difficulty that is not a number",
      { difficulty: Number.NaN },
      { ok: false, fieldErrors: [{ path: "difficulty", message: F.difficultyInteger }] },
    ],
    ["difficulty 0", { difficulty: 0 }, { ok: false, fieldErrors: [{ path: "difficulty", message: F.difficultyRange }] }],
    ["difficulty 6", { difficulty: 6 }, { ok: false, fieldErrors: [{ path: "difficulty", message: F.difficultyRange }] }],
    [
      "a blank key, on a blank row too",
      { answers: [row("A", "x", true), row("B", "y"), row("  ", "")] },
      { ok: false, fieldErrors: [{ path: "answers.2.key", message: F.keyMissing }] },
    ],
    [
      "a key of 11 characters; 10 with blanks around pass",
      { answers: [row(" ABCDEFGHIJ ", "x", true), row("ABCDEFGHIJK", "y")] },
      { ok: false, fieldErrors: [{ path: "answers.1.key", message: F.keyTooLong }] },
    ],
    [
      "every broken field rule at once",
      { content: "", difficulty: 9, answers: [row("", "x")] },
      {
        ok: false,
        fieldErrors: [
          { path: "content", message: F.content },
          { path: "difficulty", message: F.difficultyRange },
          { path: "answers.0.key", message: F.keyMissing },
        ],
      },
    ],
    [
      "field rules stop the save before the answer rules",
      { content: "", answers: [row("A", "x"), row("A", "y")] },
      { ok: false, fieldErrors: [{ path: "content", message: F.content }] },
    ],
    [
      "answer rules once the fields hold",
      { answers: [row("a", "x", true), row("A", "y")] },
      { ok: false, answersMessage: ANSWER_MESSAGES.duplicateKeys },
    ],
  ])("%s", (_case, overrides, expected) => {
    expect(checkQuestionForm(form(overrides))).toEqual(expected);
  });
});

describe("the field resolver", () => {
  const resolve = (values: QuestionFormValues) =>
    questionFieldResolver(values, undefined, { fields: {}, shouldUseNativeValidation: false });

  it("puts key messages at their rows and the others at their fields", async () => {
    const result = await resolve(form({ content: " ", answers: [row("A", "x"), row("", "y")] }));
    expect(result.errors).toEqual({
      content: { type: "validate", message: F.content },
      answers: [undefined, { key: { type: "validate", message: F.keyMissing } }],
    });
  });

  it("passes a form whose answers break a rule (the answer rules run later)", async () => {
    const values = form({ answers: [row("A", "x"), row("B", "y")] });
    expect(await resolve(values)).toEqual({ values, errors: {} });
  });
});

describe("the answer-rule gate", () => {
  it.each([
    ["sets the message above the rows and sends nothing", [row("A", "x"), row("B", "y")], ANSWER_MESSAGES.singleCorrect],
    ["passes valid rows on", [row("A", "x", true), row("B", "y")], undefined],
  ])("%s", (_case, answers, message) => {
    const errors: string[] = [];
    const sent: QuestionFormValues[] = [];
    const submit = withAnswerRules({ setError: (_name, error) => errors.push(error.message) }, (values) => sent.push(values));
    submit(form({ answers }));
    expect(errors).toEqual(message === undefined ? [] : [message]);
    expect(sent).toHaveLength(message === undefined ? 1 : 0);
  });
});

describe("write bodies", () => {
  const cases: [string, Partial<QuestionFormValues>, unknown][] = [
    [
      "single choice: blank rows dropped, keys trimmed, contents as typed",
      {
        type: "single_choice",
        answers: [row(" a ", " Hà Nội ", true), row("B", "Huế"), row("C", ""), row("D", "   ")],
      },
      [
        { key: "a", content: " Hà Nội ", correct: true },
        { key: "B", content: "Huế", correct: false },
      ],
    ],
    [
      "multiple choice",
      { type: "multi_choice", answers: [row("A", "1", true), row("B", "2", true), row("C", "3")] },
      [
        { key: "A", content: "1", correct: true },
        { key: "B", content: "2", correct: true },
        { key: "C", content: "3", correct: false },
      ],
    ],
    [
      "true/false",
      { type: "true_false", answers: [row("T", "Đúng"), row("F", "Sai", true)] },
      [
        { key: "T", content: "Đúng", correct: false },
        { key: "F", content: "Sai", correct: true },
      ],
    ],
    [
      "ordering keeps the list order",
      { type: "ordering", answers: [row("C", "ba", true), row("A", "một", true), row("B", "", true)] },
      [
        { key: "C", content: "ba", correct: true },
        { key: "A", content: "một", correct: true },
      ],
    ],
    [
      "fill-in",
      { type: "fill_in", answers: [row("A", "Hà Nội", true), row("B", "Ha Noi", true)] },
      [
        { key: "A", content: "Hà Nội", correct: true },
        { key: "B", content: "Ha Noi", correct: true },
      ],
    ],
    ["essay sends an empty list", { type: "essay", answers: [] }, []],
  ];

  it.each(cases)("create, %s", (_case, overrides, answers) => {
    const body = createQuestionBody(form({ ...overrides, content: "  Câu hỏi  ", explanation: "  ", difficulty: 5 }));
    expect(body).toEqual({ type: overrides.type, content: "Câu hỏi", difficulty: 5, isPublic: false, answers });
    expect(body).not.toHaveProperty("explanation");
    expect(body).not.toHaveProperty("status");
    expect(questionCreateBodySchema.safeParse(body).success).toBe(true);
  });

  it.each(cases)("update, %s", (_case, overrides, answers) => {
    const body = updateQuestionBody(form({ ...overrides, content: "Câu hỏi", explanation: "", isPublic: true }));
    expect(body).toEqual({
      type: overrides.type,
      content: "Câu hỏi",
      difficulty: 3,
      isPublic: true,
      explanation: null,
      answers,
    });
    expect(body).not.toHaveProperty("status");
    expect(questionUpdateBodySchema.safeParse(body).success).toBe(true);
  });

  it.each<[string, (values: QuestionFormValues) => object, object]>([
    ["create", createQuestionBody, { explanation: "Vì thế." }],
    ["update", (values) => updateQuestionBody(values), { explanation: "Vì thế." }],
    ["update that publishes", (values) => updateQuestionBody(values, "published"), { status: "published" }],
    ["update that returns to draft", (values) => updateQuestionBody(values, "draft"), { status: "draft" }],
  ])("%s trims the explanation and carries a status only when asked", (_case, build, expected) => {
    const body = build(form({ explanation: "  Vì thế.  ", answers: [row("A", "x", true), row("B", "y")] }));
    expect(body).toMatchObject({ explanation: "Vì thế.", ...expected });
  });

  it.each<QuestionType>(["single_choice", "essay"])("the strict body refuses a member it does not know (%s)", (type) => {
    const body = { ...createQuestionBody(form({ type, answers: [] })), status: "draft" };
    expect(questionCreateBodySchema.safeParse(body).success).toBe(false);
  });
});
