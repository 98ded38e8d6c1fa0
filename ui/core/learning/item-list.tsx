import { FileText, ListChecks, PlayCircle, type LucideIcon } from "lucide-react";
import type { CatalogItem } from "../contract";
import { cn } from "../ui/cn";
import { itemSummary, type ItemKind } from "./items";

export const EMPTY_ITEMS_TEXT = "Chưa có nội dung";

const KIND_ICONS: Readonly<Record<ItemKind, LucideIcon>> = {
  video: PlayCircle,
  document: FileText,
  quiz: ListChecks,
};

/** The icon of an item's kind (decorative: the name or label beside it says the kind). */
export function ItemKindIcon({ kind, className }: { readonly kind: ItemKind; readonly className?: string }) {
  const Icon = KIND_ICONS[kind];
  return <Icon aria-hidden="true" className={cn("size-4 shrink-0", className)} />;
}

/** A lecture's items, each with its kind icon, name and "· {meta}"; "Chưa có nội dung" when there are none. */
export function ItemList({ items, className }: { readonly items: readonly CatalogItem[]; readonly className?: string }) {
  if (items.length === 0) return <p className={cn("text-sm text-slate-600 dark:text-slate-300", className)}>{EMPTY_ITEMS_TEXT}</p>;
  return (
    <ul className={cn("flex flex-col gap-1 text-sm text-slate-600 dark:text-slate-300", className)}>
      {items.map((item, index) => {
        const summary = itemSummary(item);
        return (
          <li key={index} className="flex min-w-0 items-center gap-2">
            <ItemKindIcon kind={summary.kind} className="text-slate-500 dark:text-slate-400" />
            <span className="truncate">{summary.name}</span>
            {summary.meta === null ? null : <span className="shrink-0 whitespace-nowrap">· {summary.meta}</span>}
          </li>
        );
      })}
    </ul>
  );
}
