import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useForm, useWatch } from "react-hook-form";
import { describe, expect, it } from "vitest";
import { QUESTION_TYPES, type QuestionCreateBody, type QuestionType } from "../contract";
import { ANSWER_MESSAGES } from "./answer-rules";
import { AnswerRowsEditor, ESSAY_NO_ROWS_TEXT, changeQuestionType } from "./answer-rows-editor";
import {
  FIELD_MESSAGES,
  createQuestionBody,
  newQuestionForm,
  questionFieldResolver,
  withAnswerRules,
  type QuestionFormValues,
} from "./question-form";

/** A minimal question editor around the rows: a type picker, the rows and a save button. */
function Editor({ initial, sent }: { initial: Partial<QuestionFormValues>; sent: QuestionCreateBody[] }) {
  const form = useForm<QuestionFormValues>({
    defaultValues: { ...newQuestionForm(), content: "Câu hỏi", ...initial },
    resolver: questionFieldResolver,
  });
  const type = useWatch({ control: form.control, name: "type" });
  return (
    <form
      onSubmit={(event) => {
        void form.handleSubmit(withAnswerRules(form, (values) => sent.push(createQuestionBody(values))))(event);
      }}
    >
      <select
        aria-label="Loại câu hỏi"
        value={type}
        onChange={(event) => {
          changeQuestionType(form, event.target.value as QuestionType);
        }}
      >
        {QUESTION_TYPES.map((type) => (
          <option key={type} value={type}>
            {type}
          </option>
        ))}
      </select>
      <AnswerRowsEditor form={form} />
      <button type="submit">Lưu</button>
    </form>
  );
}

function setup(initial: Partial<QuestionFormValues> = {}) {
  const sent: QuestionCreateBody[] = [];
  const user = userEvent.setup();
  render(<Editor initial={initial} sent={sent} />);
  const contents = () => screen.getAllByRole<HTMLInputElement>("textbox", { name: /^Nội dung đáp án/ });
  const contentAt = (index: number) => nth(contents(), index);
  const keys = () => screen.queryAllByRole<HTMLInputElement>("textbox", { name: /^Ký tự đáp án/ }).map((input) => input.value);
  const save = () => user.click(screen.getByRole("button", { name: "Lưu" }));
  return { user, sent, contents, contentAt, keys, save };
}

function nth<T>(list: readonly T[], index: number): T {
  const item = list[index];
  if (item === undefined) throw new Error(`no item at ${index}`);
  return item;
}

const row = (key: string, content: string, correct = false) => ({ key, content, correct });

describe("answer rows of a choice question", () => {
  it("adds rows with the next free key up to six, and removes down to the minimum", async () => {
    const { user, keys } = setup({ answers: [row("A", ""), row("B", ""), row("D", "")] });
    expect(screen.getAllByRole("textbox", { name: /^Nội dung/ }).map((input) => input.getAttribute("placeholder"))).toEqual([
      "Đáp án đúng",
      "Đáp án",
      "Đáp án",
    ]);
    const add = screen.getByRole("button", { name: "Thêm đáp án" });
    await user.click(add);
    expect(keys()).toEqual(["A", "B", "D", "E"]);
    await user.click(add);
    await user.click(add);
    expect(keys()).toEqual(["A", "B", "D", "E", "F", "G"]);
    expect(screen.queryByRole("button", { name: "Thêm đáp án" })).toBeNull();

    for (let count = 6; count > 2; count -= 1) await user.click(screen.getByRole("button", { name: "Xoá dòng 1" }));
    expect(keys()).toEqual(["F", "G"]);
    expect(screen.queryByRole("button", { name: /^Xoá dòng/ })).toBeNull();
    expect(screen.getByText("Đánh dấu đúng một đáp án đúng.")).toBeTruthy();
  });

  it("stops on the answer rule, clears the message on an edit, then sends only filled rows", async () => {
    const { user, sent, contentAt, save } = setup();
    await user.type(contentAt(0), "Hà Nội");
    await user.type(contentAt(1), "Huế");
    await save();
    expect(screen.getByRole("alert").textContent).toBe(ANSWER_MESSAGES.singleCorrect);
    expect(sent).toEqual([]);

    await user.click(screen.getByRole("radio", { name: "Đáp án 2 là đáp án đúng" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await user.click(screen.getByRole("radio", { name: "Đáp án 1 là đáp án đúng" }));
    await save();
    expect(sent).toEqual([
      expect.objectContaining({ answers: [row("A", "Hà Nội", true), row("B", "Huế", false)] }),
    ]);
  });

  it("shows a key rule at its row and runs no answer rule while it stands", async () => {
    const { user, sent, save } = setup({ answers: [row("A", "x"), row("B", "y")] });
    await user.clear(screen.getByRole("textbox", { name: "Ký tự đáp án 2" }));
    await save();
    const second = nth(screen.getAllByTestId("answer-row"), 1);
    expect(within(second).getByText(FIELD_MESSAGES.keyMissing)).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(sent).toEqual([]);

    await user.type(screen.getByRole("textbox", { name: "Ký tự đáp án 2" }), "a");
    await save();
    expect(screen.getByRole("alert").textContent).toBe(ANSWER_MESSAGES.duplicateKeys);
  });

  it("toggles multiple-choice rows on their own", async () => {
    const { user, sent, save } = setup({ type: "multi_choice", answers: [row("A", "1"), row("B", "2"), row("C", "3")] });
    await user.click(screen.getByRole("checkbox", { name: "Đáp án 1 là đáp án đúng" }));
    await user.click(screen.getByRole("checkbox", { name: "Đáp án 3 là đáp án đúng" }));
    await user.click(screen.getByRole("checkbox", { name: "Đáp án 1 là đáp án đúng" }));
    await save();
    expect(sent[0]?.answers.map((answer) => answer.correct)).toEqual([false, false, true]);
  });
});

describe("answer rows by type", () => {
  it("moves ordering items with the arrows and sends them in the new order", async () => {
    const { user, sent, contents, keys, save } = setup({
      type: "ordering",
      answers: [row("A", "một", true), row("B", "hai", true), row("C", "ba", true)],
    });
    expect(keys()).toEqual([]);
    expect(contents().map((input) => input.placeholder)).toEqual(["Mục thứ 1", "Mục thứ 2", "Mục thứ 3"]);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Chuyển mục 1 lên" }).disabled).toBe(true);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Chuyển mục 3 xuống" }).disabled).toBe(true);

    await user.click(screen.getByRole("button", { name: "Chuyển mục 3 lên" }));
    await user.click(screen.getByRole("button", { name: "Chuyển mục 1 xuống" }));
    expect(contents().map((input) => input.value)).toEqual(["ba", "một", "hai"]);
    await user.click(screen.getByRole("button", { name: "Thêm mục" }));
    await save();
    expect(sent[0]?.answers).toEqual([row("C", "ba", true), row("A", "một", true), row("B", "hai", true)]);
  });

  it("keeps the true/false pair fixed and makes the chosen one the only correct row", async () => {
    const { user, sent, contents, save } = setup();
    await user.selectOptions(screen.getByRole("combobox", { name: "Loại câu hỏi" }), "true_false");
    expect(contents().map((input) => [input.value, input.readOnly])).toEqual([
      ["Đúng", true],
      ["Sai", true],
    ]);
    expect(screen.queryByRole("button", { name: /^Thêm|^Xoá dòng/ })).toBeNull();
    await user.click(screen.getByRole("radio", { name: "Đáp án 2 là đáp án đúng" }));
    await save();
    expect(sent[0]?.answers).toEqual([row("T", "Đúng", false), row("F", "Sai", true)]);
  });

  it("numbers fill-in spellings and keeps contents across a change of type", async () => {
    const { user, contents } = setup({ answers: [row("A", "Hà Nội", true), row("B", "Ha Noi"), row("C", ""), row("D", "")] });
    await user.click(screen.getByRole("button", { name: "Xoá dòng 4" }));
    await user.selectOptions(screen.getByRole("combobox", { name: "Loại câu hỏi" }), "fill_in");
    expect(contents().map((input) => [input.value, input.placeholder])).toEqual([
      ["Hà Nội", "Đáp án đúng"],
      ["Ha Noi", "Cách viết khác được chấp nhận"],
      ["", "Cách viết khác được chấp nhận"],
    ]);
    expect(screen.getByText("2.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Thêm cách viết" })).toBeTruthy();
  });

  it("clears the standing message when the type changes, and an essay shows no rows", async () => {
    const { user, sent, save } = setup();
    await save();
    expect(screen.getByRole("alert").textContent).toBe(ANSWER_MESSAGES.twoOptions);
    await user.selectOptions(screen.getByRole("combobox", { name: "Loại câu hỏi" }), "essay");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText(ESSAY_NO_ROWS_TEXT)).toBeTruthy();
    expect(screen.queryAllByTestId("answer-row")).toEqual([]);
    await save();
    expect(sent).toEqual([expect.objectContaining({ type: "essay", answers: [] })]);
  });
});
