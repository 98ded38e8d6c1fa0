import { useQuery } from "@tanstack/react-query";
import { Check, ChevronsUpDown } from "lucide-react";
import { Popover } from "radix-ui";
import { useId, useState, type KeyboardEvent } from "react";
import type { InstitutionKind } from "../contract/registration";
import { cn } from "../ui/cn";
import { inputClasses } from "./field";
import { institutionChoices, institutionsQuery } from "./institutions";

const PLACEHOLDERS: Record<InstitutionKind, string> = { school: "Tìm trường học…", company: "Tìm công ty…" };
const EMPTY_TEXTS: Record<InstitutionKind, string> = {
  school: "Nhập tên trường của bạn",
  company: "Nhập tên công ty của bạn",
};

export interface InstitutionPickerProps {
  readonly kind: InstitutionKind;
  /** The chosen name; empty when none. */
  readonly value: string;
  readonly onChange: (name: string) => void;
  /** Ties the button to its label. */
  readonly id?: string;
  readonly "aria-describedby"?: string | undefined;
  readonly "aria-invalid"?: boolean | undefined;
}

/**
 * A school or company: picked from the known names of that kind, or typed in
 * when it is not listed. The names load when the list first opens.
 */
export function InstitutionPicker({ kind, value, onChange, id, ...aria }: InstitutionPickerProps) {
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [active, setActive] = useState(0);
  const listId = useId();
  const names = useQuery({ ...institutionsQuery(kind), enabled: open });

  const { matches, custom } = institutionChoices(names.data ?? [], typed);
  const entries = custom === null ? matches : [...matches, custom];
  const optionId = (index: number) => `${listId}-${index}`;
  const listShown = !names.isPending && entries.length > 0;

  const choose = (name: string) => {
    onChange(name);
    setOpen(false);
  };

  const onSearchKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (entries.length === 0) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      setActive((index) => (index + step + entries.length) % entries.length);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const entry = entries[Math.min(active, entries.length - 1)];
      if (entry !== undefined) choose(entry);
    }
  };

  return (
    <Popover.Root
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (next) {
          setTyped("");
          setActive(0);
        }
      }}
    >
      <Popover.Trigger asChild>
        <button
          type="button"
          id={id}
          {...aria}
          className={cn(inputClasses, "flex items-center justify-between gap-2 text-left")}
        >
          <span className={cn("truncate", value === "" && "text-slate-500 dark:text-slate-400")}>
            {value === "" ? PLACEHOLDERS[kind] : value}
          </span>
          <ChevronsUpDown aria-hidden="true" className="size-4 shrink-0 text-slate-500" />
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          align="start"
          sideOffset={4}
          className="z-50 w-(--radix-popover-trigger-width) min-w-64 rounded-md border border-slate-200 bg-white p-2 text-slate-900 shadow-lg dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100"
        >
          <input
            role="combobox"
            aria-label="Tìm kiếm"
            aria-expanded={listShown}
            aria-controls={listShown ? listId : undefined}
            aria-autocomplete="list"
            aria-activedescendant={listShown ? optionId(Math.min(active, entries.length - 1)) : undefined}
            placeholder="Tìm kiếm"
            value={typed}
            onChange={(event) => {
              setTyped(event.target.value);
              setActive(0);
            }}
            onKeyDown={onSearchKeyDown}
            className={cn(inputClasses, "h-9")}
          />
          <div className="mt-2 max-h-60 overflow-auto">
            {names.isPending ? (
              <p className="px-2 py-1.5 text-sm text-slate-600 dark:text-slate-300">Đang tải…</p>
            ) : entries.length === 0 ? (
              <p className="px-2 py-1.5 text-sm text-slate-600 dark:text-slate-300">{EMPTY_TEXTS[kind]}</p>
            ) : null}
            {listShown && (
              <ul id={listId} role="listbox" aria-label={PLACEHOLDERS[kind]}>
                {entries.map((entry, index) => {
                  const isCustom = custom !== null && index === entries.length - 1;
                  const chosen = !isCustom && entry === value;
                  return (
                    <li
                      key={isCustom ? "\u0000custom" : entry}
                      id={optionId(index)}
                      role="option"
                      aria-selected={chosen}
                      onPointerMove={() => {
                        setActive(index);
                      }}
                      onClick={() => {
                        choose(entry);
                      }}
                      className={cn(
                        "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm",
                        index === Math.min(active, entries.length - 1) && "bg-slate-100 dark:bg-slate-800",
                      )}
                    >
                      <Check aria-hidden="true" className={cn("size-4 shrink-0", !chosen && "invisible")} />
                      <span className="truncate">{isCustom ? `Dùng “${entry}”` : entry}</span>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
