import type { ReactNode } from "react";
import { Button } from "../core/ui/button";
import { FormAlert } from "../core/form";
import { CODE_LENGTH, OtpInput } from "./otp-input";
import { ResendCodeButton } from "./resend-code-button";
import type { CodeEntry } from "./use-code-entry";

export interface CodeFormProps {
  readonly entry: CodeEntry;
  readonly submitLabel: string;
  /** Asks the server for a new code. */
  readonly onResend: () => Promise<void>;
  /** A line under the resend button. */
  readonly hint?: ReactNode;
}

/** The six code slots with the check button and the resend button; the sixth digit submits at once. */
export function CodeForm({ entry, submitLabel, onResend, hint }: CodeFormProps) {
  return (
    <form
      noValidate
      className="grid gap-5"
      onSubmit={(event) => {
        event.preventDefault();
        void entry.submit(entry.code);
      }}
    >
      <FormAlert message={entry.error} />
      <OtpInput
        value={entry.code}
        onChange={entry.setCode}
        onComplete={(code) => {
          void entry.submit(code);
        }}
        disabled={entry.checking}
        invalid={entry.error !== null}
        autoFocus
      />
      <Button type="submit" busy={entry.checking} disabled={entry.code.length !== CODE_LENGTH}>
        {submitLabel}
      </Button>
      <div className="grid justify-items-center gap-1 text-center">
        <ResendCodeButton onResend={onResend} disabled={entry.checking} />
        {hint && <p className="text-xs text-slate-600 dark:text-slate-400">{hint}</p>}
      </div>
    </form>
  );
}
