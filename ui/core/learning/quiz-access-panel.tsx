import type { UseMutationResult } from "@tanstack/react-query";
import { ClipboardCheck } from "lucide-react";
import { useEffect, useId, useState, type ReactNode } from "react";
import { Link } from "react-router";
import { now } from "../clock/clock";
import type { ItemLock, QuizAccess } from "../contract";
import { queryView, type QueryState } from "../query/query-view";
import { Badge } from "../ui/badge";
import { Button } from "../ui/button";
import { ErrorBlock } from "../ui/error-block";
import { LoadingSkeleton } from "../ui/loading-skeleton";
import { quizPanelCase, quizPanelTicks, type QuizPanelCase, type RequestRow } from "./quiz-panel-case";

export const QUIZ_ACCESS_FAILED = "Không đọc được trạng thái bài kiểm tra.";
export const DEFAULT_QUIZ_TITLE = "Bài kiểm tra trong khoá";
const NOTE_LIMIT = 1000;

export interface QuizAccessPanelProps {
  /** The quiz title the item knows; the access's own title, else a fixed one, when empty. */
  readonly title?: string | null;
  readonly query: QueryState & { readonly data: QuizAccess | undefined };
  /** The quiz item's lock, when the panel stands for a lecture item. */
  readonly lock?: Pick<ItemLock, "done" | "state" | "attempts"> | null;
  /** Asks for another attempt (results screens) rather than a first one. */
  readonly retake?: boolean;
  /** Sends a request with the given note. */
  readonly request: Pick<UseMutationResult<unknown, unknown, string>, "mutate" | "isPending">;
}

/** Re-renders every second while `active`, so remaining times count down. */
function useSecondTick(active: boolean): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!active) return;
    const timer = window.setInterval(() => {
      setTick((tick) => tick + 1);
    }, 1000);
    return () => {
      window.clearInterval(timer);
    };
  }, [active]);
}

function ResolutionBadge({ text }: { readonly text: string | null }) {
  return text ? <Badge tone="info">{text}</Badge> : null;
}

function RequestRowView({ row, onRequest, busy }: { readonly row: RequestRow; readonly onRequest: () => void; readonly busy: boolean }) {
  return (
    <div className="flex flex-wrap items-center gap-3">
      <Button busy={busy} disabled={row.disabled} onClick={onRequest}>
        {row.label}
      </Button>
      {row.history ? <span className="text-sm text-slate-600 dark:text-slate-300">{row.history}</span> : null}
    </div>
  );
}

function NoteField({ value, onChange }: { readonly value: string; readonly onChange: (value: string) => void }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-sm font-medium text-slate-800 dark:text-slate-100">
        Lời nhắn cho giảng viên (không bắt buộc)
      </label>
      <textarea
        id={id}
        rows={3}
        maxLength={NOTE_LIMIT}
        value={value}
        placeholder="Ví dụ: Em đã xem lại phần bìa Karnaugh, xin thêm một lượt."
        onChange={(event) => {
          onChange(event.target.value);
        }}
        className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100"
      />
    </div>
  );
}

const text = (content: ReactNode) => <p className="text-sm text-slate-700 dark:text-slate-200">{content}</p>;

function CaseView({
  state,
  request,
}: {
  readonly state: QuizPanelCase;
  readonly request: QuizAccessPanelProps["request"];
}) {
  const [note, setNote] = useState("");
  const send = (withNote: string) => {
    request.mutate(withNote, {
      onSuccess: () => {
        setNote("");
      },
    });
  };
  switch (state.kind) {
    case "window":
      return (
        <>
          <Badge tone="success" className="w-fit">
            {state.status}
          </Badge>
          {state.timeLeft ? text(`Còn ${state.timeLeft} để bắt đầu bài kiểm tra.`) : null}
          {text(state.duration)}
          <Button asChild className="w-fit">
            <Link to={`/exams/${encodeURIComponent(state.scheduleId)}/take`}>Làm bài</Link>
          </Button>
        </>
      );
    case "awaiting":
      return (
        <>
          <Badge tone="info" className="w-fit">
            Đang chờ giảng viên duyệt
          </Badge>
          {text("Yêu cầu làm lại đang chờ giảng viên duyệt. Bạn sẽ nhận thông báo khi có kết quả.")}
          {state.note ? <blockquote className="text-sm text-slate-600 italic dark:text-slate-300">“{state.note}”</blockquote> : null}
        </>
      );
    case "done":
      return (
        <>
          <ResolutionBadge text={state.badge} />
          {text(state.text)}
        </>
      );
    case "exhausted":
      return (
        <>
          <ResolutionBadge text={state.badge} />
          {text(state.text)}
          <NoteField value={note} onChange={setNote} />
          <Button
            className="w-fit"
            busy={request.isPending}
            disabled={!state.canRequest}
            onClick={() => {
              send(note);
            }}
          >
            {state.button}
          </Button>
        </>
      );
    case "cooldown":
      return (
        <>
          {text(state.text)}
          <Button className="w-fit" disabled>
            {state.button}
          </Button>
        </>
      );
    case "denied":
      return (
        <>
          {text(state.text)}
          {state.row ? (
            <RequestRowView
              row={state.row}
              busy={request.isPending}
              onRequest={() => {
                send("");
              }}
            />
          ) : null}
        </>
      );
    case "request":
      return (
        <>
          <ResolutionBadge text={state.badge} />
          {text(state.text)}
          <RequestRowView
            row={state.row}
            busy={request.isPending}
            onRequest={() => {
              send("");
            }}
          />
        </>
      );
  }
}

/**
 * The access state of a lecture quiz: open window with "Làm bài", a request waiting,
 * passed, attempts used up, cooldown, denied, or the offer to request an attempt.
 */
export function QuizAccessPanel({ title, query, lock, retake = false, request }: QuizAccessPanelProps) {
  const access = query.data;
  useSecondTick(quizPanelTicks(access));
  const view = queryView(query, QUIZ_ACCESS_FAILED);
  const heading = title || access?.quizTitle || DEFAULT_QUIZ_TITLE;
  let body: ReactNode;
  if (view.error !== null) body = <ErrorBlock message={view.error} onRetry={view.onRetry} />;
  else if (!access) body = <LoadingSkeleton rows={2} />;
  else body = <CaseView state={quizPanelCase(access, lock, now(), { retake })} request={request} />;
  return (
    <section
      aria-label={heading}
      className="flex flex-col gap-3 rounded-lg border border-slate-200 bg-white p-5 dark:border-slate-700 dark:bg-slate-900"
    >
      <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-900 dark:text-slate-50">
        <ClipboardCheck aria-hidden="true" className="size-5 text-sky-700 dark:text-sky-400" />
        {heading}
      </h2>
      {body}
    </section>
  );
}
