import type { QuestionType } from "../contract";

/** One answer as the editors hold it: the key as typed, the content as typed, and whether it is correct. */
export interface AnswerRow {
  key: string;
  content: string;
  correct: boolean;
}

/** How correct answers are marked in the editor of a type. */
export type AnswerMarking = "single" | "multiple" | "true_false" | "all" | "none";

export interface AnswerRule {
  readonly minRows: number;
  readonly marking: AnswerMarking;
  readonly hint: string;
}

/** The editors never hold more rows than this. */
export const MAX_ANSWER_ROWS = 6;

const RULES: Readonly<Record<QuestionType, AnswerRule>> = {
  single_choice: { minRows: 2, marking: "single", hint: "Đánh dấu đúng một đáp án đúng." },
  multi_choice: { minRows: 2, marking: "multiple", hint: "Đánh dấu ít nhất một đáp án đúng." },
  true_false: {
    minRows: 2,
    marking: "true_false",
    hint: "Luôn có đúng 2 phương án T (Đúng) và F (Sai) — chọn phương án đúng.",
  },
  ordering: { minRows: 2, marking: "all", hint: "Các mục theo đúng thứ tự — sắp xếp bằng nút mũi tên." },
  fill_in: {
    minRows: 1,
    marking: "all",
    hint: "Liệt kê mọi cách viết được chấp nhận; đáp án so khớp với văn bản học viên nhập.",
  },
  essay: { minRows: 0, marking: "none", hint: "Câu tự luận không có đáp án sẵn." },
};

export function answerRulesFor(type: QuestionType): AnswerRule {
  return RULES[type];
}

/** The generated key of the row at a 0-based index: A to Z, then K27, K28, … */
export function optionKeyAt(index: number): string {
  return index < 26 ? String.fromCharCode(65 + index) : `K${index + 1}`;
}

/** A key as the rules compare it: trimmed and upper-cased. */
export function comparableKey(key: string): string {
  return key.trim().toUpperCase();
}

export function isBlankRow(row: AnswerRow): boolean {
  return row.content.trim() === "";
}

/** The rows the rules and the body take: those whose content is not blank. */
export function filledRows(rows: readonly AnswerRow[]): AnswerRow[] {
  return rows.filter((row) => !isBlankRow(row));
}

/** The key of a row added after `rows`: the first generated key from the row count on that is not already used. */
export function nextOptionKey(rows: readonly AnswerRow[]): string {
  const used = new Set(rows.map((row) => comparableKey(row.key)));
  let index = rows.length;
  while (used.has(comparableKey(optionKeyAt(index)))) index += 1;
  return optionKeyAt(index);
}

/** The row "add" appends for a type. */
export function newAnswerRow(type: QuestionType, rows: readonly AnswerRow[]): AnswerRow {
  return { key: nextOptionKey(rows), content: "", correct: type === "ordering" || type === "fill_in" };
}

export const TRUE_FALSE_ROWS: readonly Readonly<AnswerRow>[] = [
  { key: "T", content: "Đúng", correct: true },
  { key: "F", content: "Sai", correct: false },
];

function carriedRows(previous: readonly AnswerRow[], count: number, correct: boolean): AnswerRow[] {
  return Array.from({ length: count }, (_, index) => ({
    key: optionKeyAt(index),
    content: previous[index]?.content ?? "",
    correct,
  }));
}

function clampRows(n: number, min: number): number {
  return Math.max(min, Math.min(n, MAX_ANSWER_ROWS));
}

/** The rows left in the editor when the type changes to `type`. */
export function answersForType(type: QuestionType, previous: readonly AnswerRow[]): AnswerRow[] {
  const n = previous.length;
  switch (type) {
    case "essay":
      return [];
    case "true_false":
      return TRUE_FALSE_ROWS.map((row) => ({ ...row }));
    case "fill_in":
      return carriedRows(previous, clampRows(n === 0 ? 1 : n, 1), true);
    case "ordering":
      return carriedRows(previous, clampRows(n === 0 ? 4 : n, 2), true);
    case "single_choice":
    case "multi_choice":
      return carriedRows(previous, clampRows(n === 0 ? 4 : n, 2), false);
  }
}

export const ANSWER_MESSAGES = {
  duplicateKeys: "Các ký tự đáp án phải khác nhau.",
  essayHasAnswers: "Câu tự luận không có đáp án.",
  trueFalsePair: "Câu Đúng/Sai phải có đúng 2 đáp án với ký tự T và F.",
  trueFalseCorrect: "Chọn đúng một phương án (T hoặc F) là đáp án đúng.",
  twoOptions: "Cần ít nhất 2 đáp án.",
  singleCorrect: "Chọn đúng một đáp án đúng trong danh sách.",
  multiCorrect: "Chọn ít nhất một đáp án đúng trong danh sách.",
  orderingItems: "Cần ít nhất 2 mục để sắp xếp.",
  orderingAllCorrect: "Mọi mục trong câu sắp xếp đều là đáp án đúng.",
  fillInEntries: "Cần ít nhất một cách viết đúng.",
  fillInAllCorrect: "Mọi cách viết trong câu điền khuyết đều là đáp án đúng.",
} as const;

/** The first answer rule the rows break, or undefined. Rows with blank content take no part. */
export function validateAnswers(type: QuestionType, rows: readonly AnswerRow[]): string | undefined {
  const filled = filledRows(rows);
  const correctCount = filled.filter((row) => row.correct).length;
  if (type !== "essay") {
    const keys = filled.map((row) => comparableKey(row.key));
    if (new Set(keys).size !== keys.length) return ANSWER_MESSAGES.duplicateKeys;
  }
  switch (type) {
    case "essay":
      return filled.length > 0 ? ANSWER_MESSAGES.essayHasAnswers : undefined;
    case "true_false": {
      const keys = filled.map((row) => comparableKey(row.key)).sort();
      if (keys.length !== 2 || keys[0] !== "F" || keys[1] !== "T") return ANSWER_MESSAGES.trueFalsePair;
      return correctCount === 1 ? undefined : ANSWER_MESSAGES.trueFalseCorrect;
    }
    case "single_choice":
      if (filled.length < 2) return ANSWER_MESSAGES.twoOptions;
      return correctCount === 1 ? undefined : ANSWER_MESSAGES.singleCorrect;
    case "multi_choice":
      if (filled.length < 2) return ANSWER_MESSAGES.twoOptions;
      return correctCount >= 1 ? undefined : ANSWER_MESSAGES.multiCorrect;
    case "ordering":
      if (filled.length < 2) return ANSWER_MESSAGES.orderingItems;
      return correctCount === filled.length ? undefined : ANSWER_MESSAGES.orderingAllCorrect;
    case "fill_in":
      if (filled.length < 1) return ANSWER_MESSAGES.fillInEntries;
      return correctCount === filled.length ? undefined : ANSWER_MESSAGES.fillInAllCorrect;
  }
}
