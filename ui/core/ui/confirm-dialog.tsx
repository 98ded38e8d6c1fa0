import { AlertDialog } from "radix-ui";
import { useId, useState, type ReactNode } from "react";
import { Button } from "./button";
import { dialogContentClass, dialogDescriptionClass, dialogOverlayClass, dialogTitleClass } from "./dialog-surface";
import { Spinner } from "./spinner";

export const CANCEL_LABEL = "Huỷ";
export const REASON_LABEL = "Lý do";
export const REASON_PLACEHOLDER = "Nhập lý do gửi tới người dùng…";
export const REASON_REQUIRED = "Vui lòng nhập lý do.";

export interface ConfirmDialogAction {
  readonly label: string;
  readonly onAction: () => unknown;
}

export interface ConfirmDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: ReactNode;
  readonly description?: ReactNode;
  readonly confirmLabel: string;
  /** The confirm button's style: destructive unless said otherwise. */
  readonly tone?: "destructive" | "primary";
  /** Asks for a reason, required and passed trimmed to `onConfirm`. */
  readonly requireReason?: boolean;
  /** Runs the confirmed action; a rejected promise keeps the dialog open. */
  readonly onConfirm: (reason: string | undefined) => unknown;
  readonly secondaryAction?: ConfirmDialogAction;
  readonly children?: ReactNode;
}

/**
 * Asks before an action. While the action runs both buttons are disabled and the
 * dialog cannot be closed; it closes when the action succeeds and stays open when it fails.
 */
export function ConfirmDialog(props: ConfirmDialogProps) {
  const { open, onOpenChange, title, description, confirmLabel, tone = "destructive" } = props;
  const [running, setRunning] = useState(false);
  const [reason, setReason] = useState("");
  const [reasonError, setReasonError] = useState<string | null>(null);
  const reasonId = useId();
  const errorId = useId();

  const changeOpen = (next: boolean) => {
    if (running) return;
    if (!next) {
      setReason("");
      setReasonError(null);
    }
    onOpenChange(next);
  };

  const run = async (action: () => unknown) => {
    setRunning(true);
    try {
      await action();
      setRunning(false);
      setReason("");
      setReasonError(null);
      onOpenChange(false);
    } catch {
      // The action reports its own failure; the dialog stays open for another try.
      setRunning(false);
    }
  };

  const confirm = () => {
    if (running) return;
    const trimmed = reason.trim();
    if (props.requireReason && trimmed === "") {
      setReasonError(REASON_REQUIRED);
      return;
    }
    void run(() => props.onConfirm(props.requireReason ? trimmed : undefined));
  };

  const keepOpenWhileRunning = (event: Event) => {
    if (running) event.preventDefault();
  };

  return (
    <AlertDialog.Root open={open} onOpenChange={changeOpen}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className={dialogOverlayClass} />
        <AlertDialog.Content className={dialogContentClass} onEscapeKeyDown={keepOpenWhileRunning}>
          <AlertDialog.Title className={dialogTitleClass}>{title}</AlertDialog.Title>
          {description ? (
            <AlertDialog.Description className={dialogDescriptionClass}>{description}</AlertDialog.Description>
          ) : (
            <AlertDialog.Description className="sr-only">{title}</AlertDialog.Description>
          )}
          {props.children}
          {props.requireReason ? (
            <div className="flex flex-col gap-1.5">
              <label htmlFor={reasonId} className="text-sm font-medium">
                {REASON_LABEL}
              </label>
              <textarea
                id={reasonId}
                rows={3}
                value={reason}
                disabled={running}
                placeholder={REASON_PLACEHOLDER}
                aria-invalid={reasonError !== null}
                aria-describedby={reasonError ? errorId : undefined}
                onChange={(event) => {
                  setReason(event.target.value);
                  if (reasonError && event.target.value.trim() !== "") setReasonError(null);
                }}
                className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm placeholder:text-slate-500 focus-visible:outline-2 focus-visible:outline-sky-600 dark:border-slate-600 dark:bg-slate-950 dark:placeholder:text-slate-400"
              />
              {reasonError ? (
                <p id={errorId} className="text-sm text-red-700 dark:text-red-400">
                  {reasonError}
                </p>
              ) : null}
            </div>
          ) : null}
          <div className="flex flex-wrap justify-end gap-2 pt-2">
            <Button
              variant="outline"
              disabled={running}
              onClick={() => {
                changeOpen(false);
              }}
            >
              {CANCEL_LABEL}
            </Button>
            {props.secondaryAction ? (
              <Button
                variant="outline"
                disabled={running}
                onClick={() => {
                  const action = props.secondaryAction;
                  if (action) void run(action.onAction);
                }}
              >
                {props.secondaryAction.label}
              </Button>
            ) : null}
            <Button variant={tone} disabled={running} onClick={confirm}>
              {running ? <Spinner size="sm" tone="current" /> : null}
              {confirmLabel}
            </Button>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
