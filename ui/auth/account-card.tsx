import type { ReactNode } from "react";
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
