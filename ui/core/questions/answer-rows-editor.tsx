import { ArrowDown, ArrowUp, Plus, Trash2 } from "lucide-react";
import { useId } from "react";
import { useFieldArray, useWatch, type UseFormReturn } from "react-hook-form";
import type { QuestionType } from "../contract";
import { Input } from "../form";
import { Button } from "../ui";
import { MAX_ANSWER_ROWS, answerRulesFor, answersForType, newAnswerRow, type AnswerRow } from "./answer-rules";
import { ANSWERS_ERROR, type QuestionFormValues } from "./question-form";

export const ESSAY_NO_ROWS_TEXT = "Câu tự luận không có đáp án sẵn — giáo viên chấm tay sau khi học viên nộp bài.";

type QuestionForm = UseFormReturn<QuestionFormValues>;

/**
 * Changes the question type: the rows are rebuilt for the new type and any message about them is
 * cleared. The type picker of an editor calls this instead of setting `type` alone.
 */
export function changeQuestionType(form: QuestionForm, type: QuestionType): void {
  const rows = answersForType(type, form.getValues("answers"));
  form.clearErrors(ANSWERS_ERROR);
  form.clearErrors("answers");
  form.setValue("type", type, { shouldDirty: true });
  form.setValue("answers", rows, { shouldDirty: true });
}

function contentPlaceholder(type: QuestionType, index: number): string {
  switch (type) {
    case "true_false":
      return index === 0 ? "Đúng" : "Sai";
    case "ordering":
      return `Mục thứ ${index + 1}`;
    case "fill_in":
      return index === 0 ? "Đáp án đúng" : "Cách viết khác được chấp nhận";
    default:
      return index === 0 ? "Đáp án đúng" : "Đáp án";
  }
}

function addLabel(type: QuestionType): string {
  if (type === "ordering") return "Thêm mục";
  if (type === "fill_in") return "Thêm cách viết";
  return "Thêm đáp án";
}

export interface AnswerRowsEditorProps {
  /** The editor's form; the rows are its `answers`, the type its `type`. */
  readonly form: QuestionForm;
  readonly disabled?: boolean;
}

/**
 * The answer rows of a question editor: the answer-rule message above them, one row per answer as
 * the type shows it, the add button, and the type's hint under them.
 */
export function AnswerRowsEditor({ form, disabled = false }: AnswerRowsEditorProps) {
  const { control, register, setValue, clearErrors, formState } = form;
  const { fields, append, remove, swap } = useFieldArray({ control, name: "answers" });
  const type = useWatch({ control, name: "type" });
  const rows: AnswerRow[] = useWatch({ control, name: "answers" });
  const groupName = useId();
  const rule = answerRulesFor(type);
  const message = formState.errors.root?.answers?.message;

  const clearMessage = () => {
    clearErrors(ANSWERS_ERROR);
  };

  const markCorrect = (index: number) => {
    clearMessage();
    if (rule.marking === "multiple") {
      setValue(`answers.${index}.correct`, !rows[index]?.correct, { shouldDirty: true });
      return;
    }
    rows.forEach((_, other) => {
      setValue(`answers.${other}.correct`, other === index, { shouldDirty: true });
    });
  };

  if (type === "essay") {
    return <p className="text-sm text-slate-600 dark:text-slate-400">{ESSAY_NO_ROWS_TEXT}</p>;
  }

  const fixedPair = type === "true_false";
  const canRemove = !fixedPair && fields.length > rule.minRows;
  const canAdd = !fixedPair && fields.length < MAX_ANSWER_ROWS;
  const showsKey = type === "single_choice" || type === "multi_choice";

  return (
    <div className="grid gap-3">
      {message && (
        <p role="alert" className="rounded-md bg-red-50 px-3 py-2 text-sm text-red-800 dark:bg-red-950 dark:text-red-200">
          {message}
        </p>
      )}
      <ol className="grid gap-2">
        {fields.map((field, index) => {
          const number = index + 1;
          const keyError = formState.errors.answers?.[index]?.key?.message;
          const correct = rows[index]?.correct ?? false;
          return (
            <li key={field.id} className="grid gap-1" data-testid="answer-row">
              <div className="flex items-center gap-2">
                {(rule.marking === "single" || rule.marking === "true_false") && (
                  <input
                    type="radio"
                    name={groupName}
                    checked={correct}
                    disabled={disabled}
                    aria-label={`Đáp án ${number} là đáp án đúng`}
                    onChange={() => { markCorrect(index); }}
                  />
                )}
                {rule.marking === "multiple" && (
                  <input
                    type="checkbox"
                    checked={correct}
                    disabled={disabled}
                    aria-label={`Đáp án ${number} là đáp án đúng`}
                    onChange={() => { markCorrect(index); }}
                  />
                )}
                {showsKey && (
                  <div className="w-16 shrink-0">
                    <Input
                      aria-label={`Ký tự đáp án ${number}`}
                      aria-invalid={keyError ? true : undefined}
                      disabled={disabled}
                      {...register(`answers.${index}.key`, { onChange: clearMessage })}
                    />
                  </div>
                )}
                {fixedPair && <span className="w-8 text-center font-mono text-sm">{rows[index]?.key}</span>}
                {type === "fill_in" && <span className="w-8 text-center text-sm">{number}.</span>}
                <div className="min-w-0 flex-1">
                  <Input
                    aria-label={`Nội dung đáp án ${number}`}
                    placeholder={contentPlaceholder(type, index)}
                    readOnly={fixedPair}
                    disabled={disabled}
                    {...register(`answers.${index}.content`, { onChange: clearMessage })}
                  />
                </div>
                {type === "ordering" && (
                  <>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Chuyển mục ${number} lên`}
                      disabled={disabled || index === 0}
                      onClick={() => {
                        clearMessage();
                        swap(index, index - 1);
                      }}
                    >
                      <ArrowUp aria-hidden />
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Chuyển mục ${number} xuống`}
                      disabled={disabled || index === fields.length - 1}
                      onClick={() => {
                        clearMessage();
                        swap(index, index + 1);
                      }}
                    >
                      <ArrowDown aria-hidden />
                    </Button>
                  </>
                )}
                {canRemove && (
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={`Xoá dòng ${number}`}
                    disabled={disabled}
                    onClick={() => {
                      clearMessage();
                      remove(index);
                    }}
                  >
                    <Trash2 aria-hidden />
                  </Button>
                )}
              </div>
              {keyError && <p className="text-sm text-red-700 dark:text-red-400">{keyError}</p>}
            </li>
          );
        })}
      </ol>
      {canAdd && (
        <Button
          variant="outline"
          size="sm"
          className="justify-self-start"
          disabled={disabled}
          onClick={() => {
            clearMessage();
            append(newAnswerRow(type, rows));
          }}
        >
          <Plus aria-hidden />
          {addLabel(type)}
        </Button>
      )}
      <p className="text-sm text-slate-600 dark:text-slate-400">{rule.hint}</p>
    </div>
  );
}
