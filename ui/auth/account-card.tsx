import type { ReactNode } from "react";
import type { FieldValues, UseFormReturn } from "react-hook-form";
import { FormAlert } from "../core/form";
import { Button } from "../core/ui/button";
import { LoadingSkeleton } from "../core/ui/loading-skeleton";

export const SAVE_FAILED_TEXT = "Không lưu được thay đổi.";

export interface AccountCardProps {
  readonly title: string;
  readonly description: string;
  readonly actions?: ReactNode;
  readonly children: ReactNode;
}

/** One tab of the account page: a titled card. */
export function AccountCard({ title, description, actions, children }: AccountCardProps) {
  return (
    <section
      aria-label={title}
      className="grid gap-5 rounded-lg border border-slate-200 bg-white p-5 dark:border-slate-800 dark:bg-slate-900"
    >
      <header className="flex items-start justify-between gap-3">
        <div className="grid gap-1">
          <h2 className="text-lg font-semibold text-slate-900 dark:text-slate-50">{title}</h2>
          <p className="text-sm text-slate-600 dark:text-slate-300">{description}</p>
        </div>
        {actions}
      </header>
      {children}
    </section>
  );
}

/** The card's place while its data first loads. */
export function AccountCardPlaceholder({ title, description }: Pick<AccountCardProps, "title" | "description">) {
  return (
    <AccountCard title={title} description={description}>
      <LoadingSkeleton rows={3} />
    </AccountCard>
  );
}

/** "Hoàn tác" and "Lưu thay đổi": both wait for a change and are disabled while saving. */
export function FormActions({ dirty, saving, onUndo }: { readonly dirty: boolean; readonly saving: boolean; readonly onUndo: () => void }) {
  return (
    <div className="flex justify-end gap-2">
      <Button variant="outline" disabled={!dirty || saving} onClick={onUndo}>
        Hoàn tác
      </Button>
      <Button type="submit" disabled={!dirty} busy={saving}>
        Lưu thay đổi
      </Button>
    </div>
  );
}

export interface AccountFormProps<T extends FieldValues> {
  readonly form: UseFormReturn<T>;
  /** Sends the checked values; its failure is reported by the mutation's own handlers. */
  readonly send: (values: T) => Promise<unknown>;
  /** The failure shown above the fields. */
  readonly alert: string | null;
  /** Clears the form's own failure, before each sending and on "Hoàn tác". */
  readonly clearAlert: () => void;
  /** Given for a form that saves changes: it ends with "Hoàn tác" and "Lưu thay đổi". */
  readonly saving?: boolean;
  readonly children: ReactNode;
}

/** A tab's form: the failure above the fields, and, for a form that saves, its actions below them. */
export function AccountForm<T extends FieldValues>({ form, send, alert, clearAlert, saving, children }: AccountFormProps<T>) {
  return (
    <form
      noValidate
      className="grid gap-4"
      onSubmit={(event) =>
        void form.handleSubmit(async (values) => {
          clearAlert();
          await send(values).catch(() => undefined);
        })(event)
      }
    >
      <FormAlert message={alert} />
      {children}
      {saving !== undefined && (
        <FormActions
          dirty={form.formState.isDirty}
          saving={saving}
          onUndo={() => {
            form.reset();
            clearAlert();
          }}
        />
      )}
    </form>
  );
}
