import type { Resolver } from "react-hook-form";
import {
  isQuestionType,
  type Question,
  type QuestionCreateBody,
  type QuestionStatus,
  type QuestionType,
  type QuestionUpdateBody,
} from "../contract";
import { filledRows, validateAnswers, type AnswerRow } from "./answer-rules";
import { DEFAULT_DIFFICULTY } from "./labels";

/** The question editors' form. */
export interface QuestionFormValues {
  type: QuestionType;
  content: string;
  /** Empty text when the question has none. */
  explanation: string;
  difficulty: number;
  isPublic: boolean;
  answers: AnswerRow[];
}

export function newQuestionForm(): QuestionFormValues {
  return {
    type: "single_choice",
    content: "",
    explanation: "",
    difficulty: DEFAULT_DIFFICULTY,
    isPublic: false,
    answers: ["A", "B", "C", "D"].map((key) => ({ key, content: "", correct: false })),
  };
}

/**
 * The form of a stored question: one row per option in the order the server lists them, correct when
 * `correctKeys` holds its key. Null for a type this client does not know (it cannot be edited here).
 */
export function questionToForm(question: Question): QuestionFormValues | null {
  if (!isQuestionType(question.type)) return null;
  const correctKeys = new Set(question.answerData?.correctKeys ?? []);
  return {
    type: question.type,
    content: question.content,
    explanation: question.explanation ?? "",
    difficulty: question.difficulty,
    isPublic: question.isPublic ?? false,
    answers: (question.answers ?? []).map((option) => ({
      key: option.optionKey,
      content: option.content,
      correct: correctKeys.has(option.optionKey),
    })),
  };
}

export const FIELD_MESSAGES = {
  content: "Vui lòng nhập nội dung câu hỏi.",
  difficultyInteger: "Độ khó phải là số nguyên.",
  difficultyRange: "Độ khó từ 1 đến 5.",
  keyMissing: "Vui lòng nhập ký tự đáp án.",
  keyTooLong: "Ký tự đáp án tối đa 10 ký tự.",
} as const;

/** A broken field rule, at the path of its field (`content`, `difficulty`, `answers.{i}.key`). */
export interface QuestionFieldError {
  readonly path: "content" | "difficulty" | `answers.${number}.key`;
  readonly message: string;
}

/** The field rules, every broken one; they apply to every row, blank ones included. */
export function questionFieldErrors(values: QuestionFormValues): QuestionFieldError[] {
  const errors: QuestionFieldError[] = [];
  if (values.content.trim() === "") errors.push({ path: "content", message: FIELD_MESSAGES.content });
  if (!Number.isInteger(values.difficulty)) {
    errors.push({ path: "difficulty", message: FIELD_MESSAGES.difficultyInteger });
  } else if (values.difficulty < 1 || values.difficulty > 5) {
    errors.push({ path: "difficulty", message: FIELD_MESSAGES.difficultyRange });
  }
  values.answers.forEach((row, index) => {
    const length = row.key.trim().length;
    if (length === 0) errors.push({ path: `answers.${index}.key`, message: FIELD_MESSAGES.keyMissing });
    else if (length > 10) errors.push({ path: `answers.${index}.key`, message: FIELD_MESSAGES.keyTooLong });
  });
  return errors;
}

export type QuestionFormCheck =
  | { readonly ok: true }
  | { readonly ok: false; readonly fieldErrors: readonly QuestionFieldError[] }
  | { readonly ok: false; readonly answersMessage: string };

/** The whole check on save: the field rules first; the answer rules only when every field rule holds. */
export function checkQuestionForm(values: QuestionFormValues): QuestionFormCheck {
  const fieldErrors = questionFieldErrors(values);
  if (fieldErrors.length > 0) return { ok: false, fieldErrors };
  const answersMessage = validateAnswers(values.type, values.answers);
  return answersMessage === undefined ? { ok: true } : { ok: false, answersMessage };
}

/**
 * The react-hook-form resolver of the field rules: messages stand at their fields and stop the
 * submit. The answer rules run afterwards, in the submit handler (see `withAnswerRules`).
 */
export const questionFieldResolver: Resolver<QuestionFormValues> = (values) => {
  const fieldErrors = questionFieldErrors(values);
  if (fieldErrors.length === 0) return { values, errors: {} };
  const errors: Record<string, unknown> = {};
  for (const { path, message } of fieldErrors) {
    const parts = path.split(".");
    const error = { type: "validate", message };
    if (parts.length === 1) {
      errors[path] = error;
    } else {
      const rows = (errors.answers ??= []) as Record<string, unknown>[];
      rows[Number(parts[1])] = { key: error };
    }
  }
  return { values: {}, errors: errors as Awaited<ReturnType<Resolver<QuestionFormValues>>>["errors"] };
};

/** Where the answer-rule message stands in the form's errors (a form-level error, shown above the rows). */
export const ANSWERS_ERROR = "root.answers" as const;

interface AnswerRuleForm {
  setError: (name: typeof ANSWERS_ERROR, error: { type: string; message: string }) => void;
}

/**
 * A submit handler that runs the answer rules before `onValid`: a broken rule puts its message above
 * the rows and nothing is sent. Give it to `handleSubmit`, after the field resolver has passed.
 */
export function withAnswerRules<Result>(
  form: AnswerRuleForm,
  onValid: (values: QuestionFormValues) => Result,
): (values: QuestionFormValues) => Result | undefined {
  return (values) => {
    const message = validateAnswers(values.type, values.answers);
    if (message !== undefined) {
      form.setError(ANSWERS_ERROR, { type: "answers", message });
      return undefined;
    }
    return onValid(values);
  };
}

function bodyAnswers(values: QuestionFormValues): QuestionCreateBody["answers"] {
  if (values.type === "essay") return [];
  return filledRows(values.answers).map((row) => ({ key: row.key.trim(), content: row.content, correct: row.correct }));
}

/** POST /questions: no status; a blank explanation is left out. */
export function createQuestionBody(values: QuestionFormValues): QuestionCreateBody {
  const explanation = values.explanation.trim();
  return {
    type: values.type,
    content: values.content.trim(),
    difficulty: values.difficulty,
    isPublic: values.isPublic,
    ...(explanation === "" ? {} : { explanation }),
    answers: bodyAnswers(values),
  };
}

/** PATCH /questions/{id}: a blank explanation is null; `status` only when publishing or returning to draft. */
export function updateQuestionBody(values: QuestionFormValues, status?: QuestionStatus): QuestionUpdateBody {
  const explanation = values.explanation.trim();
  return {
    type: values.type,
    content: values.content.trim(),
    difficulty: values.difficulty,
    isPublic: values.isPublic,
    explanation: explanation === "" ? null : explanation,
    answers: bodyAnswers(values),
    ...(status === undefined ? {} : { status }),
  };
}
