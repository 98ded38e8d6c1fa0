import { X } from "lucide-react";
import { Dialog } from "radix-ui";
import type { ReactNode } from "react";
import { Button } from "./button";
import { dialogContentClass, dialogDescriptionClass, dialogOverlayClass, dialogTitleClass } from "./dialog-surface";

export const EMPTY_VALUE = "—";

export interface DetailsField {
  readonly label: string;
  readonly value: ReactNode;
}

export interface DetailsDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: ReactNode;
  readonly badge?: ReactNode;
  readonly description?: ReactNode;
  readonly actions?: ReactNode;
  readonly fields: readonly DetailsField[];
}

function isEmpty(value: ReactNode): boolean {
  return value === null || value === undefined || value === false || (typeof value === "string" && value.trim() === "");
}

/** A record's labelled values in a dialog; an empty value reads "—". */
export function DetailsDialog({ open, onOpenChange, title, badge, description, actions, fields }: DetailsDialogProps) {
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className={dialogOverlayClass} />
        <Dialog.Content className={dialogContentClass}>
          <div className="flex items-start justify-between gap-3">
            <div className="flex flex-wrap items-center gap-2">
              <Dialog.Title className={dialogTitleClass}>{title}</Dialog.Title>
              {badge}
            </div>
            <Dialog.Close asChild>
              <Button variant="ghost" size="icon" aria-label="Đóng" className="-mt-1 -mr-2">
                <X aria-hidden="true" />
              </Button>
            </Dialog.Close>
          </div>
          {description ? (
            <Dialog.Description className={dialogDescriptionClass}>{description}</Dialog.Description>
          ) : (
            <Dialog.Description className="sr-only">{title}</Dialog.Description>
          )}
          <dl className="grid grid-cols-[minmax(8rem,auto)_1fr] gap-x-4 gap-y-2 text-sm">
            {fields.map((field) => (
              <div key={field.label} className="contents">
                <dt className="text-slate-600 dark:text-slate-300">{field.label}</dt>
                <dd className="min-w-0 break-words text-slate-900 dark:text-slate-100">
                  {isEmpty(field.value) ? EMPTY_VALUE : field.value}
                </dd>
              </div>
            ))}
          </dl>
          {actions ? <div className="flex flex-wrap justify-end gap-2">{actions}</div> : null}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
