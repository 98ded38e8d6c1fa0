import { Building2, Check, ChevronsUpDown, GraduationCap, LoaderCircle, ShieldCheck, UserRound } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { initialsOf } from "../ui/initials";
import { currentSpace, spaceOptions, SPACES_LABEL, type SpaceOption } from "./space-options";
import { useSession, useSpace } from "./session-context";
import type { SpaceMode } from "./types";

export const SWITCH_SPACE_LABEL = "Đổi không gian";
export const VIEW_AS_STUDENT_LABEL = "Xem như học viên";

export interface SpaceSwitcherProps {
  /** Renders nothing, instead of a plain label, when there is nothing to switch to. */
  readonly hideWhenLabel?: boolean;
  /** Starts viewing the platform as the linked student; offered in a workspace when given. */
  readonly onViewAsStudent?: () => void;
}

function ModeIcon({ mode }: { mode: SpaceMode }) {
  const Icon = mode === "platform" ? ShieldCheck : mode === "personal" ? UserRound : Building2;
  return <Icon aria-hidden="true" className="size-4 shrink-0" />;
}

function OptionMark({ option }: { option: SpaceOption }) {
  if (option.target.mode !== "workspace") return <ModeIcon mode={option.target.mode} />;
  return (
    <span
      aria-hidden="true"
      className="flex size-6 shrink-0 items-center justify-center rounded bg-slate-200 text-[10px] font-semibold text-slate-700 dark:bg-slate-700 dark:text-slate-100"
    >
      {initialsOf(option.label)}
    </span>
  );
}

const itemClass =
  "flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm outline-none focus-visible:bg-slate-100 enabled:hover:bg-slate-100 disabled:opacity-60 dark:focus-visible:bg-slate-800 dark:enabled:hover:bg-slate-800";

/** The header control that shows the current space and switches to another one. */
export function SpaceSwitcher({ hideWhenLabel = false, onViewAsStudent }: SpaceSwitcherProps) {
  const { session, profile, switching, switchSpace } = useSession();
  const space = useSpace();
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const headingId = useId();

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (!menuRef.current?.contains(target) && !buttonRef.current?.contains(target)) setOpen(false);
    };
    document.addEventListener("pointerdown", closeOutside);
    menuRef.current?.querySelector<HTMLButtonElement>("[role^=menuitem]:not(:disabled)")?.focus();
    return () => {
      document.removeEventListener("pointerdown", closeOutside);
    };
  }, [open]);

  if (!session) return null;
  const options = spaceOptions(session.user);
  const current = currentSpace(session.user, space);
  const onlyLabel =
    current.mode !== "workspace" && (options.length === 0 || (options.length === 1 && options[0]?.key === current.key));

  if (onlyLabel) {
    if (hideWhenLabel) return null;
    return (
      <span className="inline-flex items-center gap-2 text-sm text-slate-700 dark:text-slate-200">
        <ModeIcon mode={current.mode} />
        {current.label}
      </span>
    );
  }

  const close = () => {
    setOpen(false);
    buttonRef.current?.focus();
  };

  const moveFocus = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = [...(menuRef.current?.querySelectorAll<HTMLButtonElement>("[role^=menuitem]:not(:disabled)") ?? [])];
    const index = items.indexOf(document.activeElement as HTMLButtonElement);
    const last = items.length - 1;
    const next: Partial<Record<string, number>> = {
      ArrowDown: index >= last ? 0 : index + 1,
      ArrowUp: index <= 0 ? last : index - 1,
      Home: 0,
      End: last,
    };
    if (event.key === "Escape") {
      event.preventDefault();
      close();
    } else if (event.key === "Tab") {
      setOpen(false);
    } else if (next[event.key] !== undefined) {
      event.preventDefault();
      items[next[event.key] ?? 0]?.focus();
    }
  };

  const choose = (option: SpaceOption) => {
    close();
    void switchSpace(option.target);
  };

  const linkedEmail = profile?.linkedStudent?.email;

  return (
    <div className="relative">
      <button
        ref={buttonRef}
        type="button"
        aria-label={SWITCH_SPACE_LABEL}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => {
          setOpen((value) => !value);
        }}
        className="inline-flex max-w-64 items-center gap-2 rounded-md border border-slate-200 px-3 py-1.5 text-sm text-slate-800 hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-sky-600 dark:border-slate-700 dark:text-slate-100 dark:hover:bg-slate-800"
      >
        {switching ? (
          <LoaderCircle aria-hidden="true" className="size-4 animate-spin" />
        ) : (
          <>
            <ModeIcon mode={current.mode} />
            <span className="truncate">{current.label}</span>
          </>
        )}
        <ChevronsUpDown aria-hidden="true" className="size-3.5 shrink-0 opacity-60" />
      </button>
      {open && (
        <div
          ref={menuRef}
          role="menu"
          aria-labelledby={headingId}
          onKeyDown={moveFocus}
          className="absolute right-0 z-50 mt-1 w-72 rounded-md border border-slate-200 bg-white p-1 shadow-lg dark:border-slate-700 dark:bg-slate-900"
        >
          <div id={headingId} className="px-2 py-1.5 text-xs font-medium text-slate-500 dark:text-slate-400">
            {SPACES_LABEL}
          </div>
          {options.map((option) => {
            const isCurrent = option.key === current.key;
            return (
              <button
                key={option.key}
                type="button"
                role="menuitemradio"
                aria-checked={isCurrent}
                disabled={isCurrent || switching}
                onClick={() => {
                  choose(option);
                }}
                className={itemClass}
              >
                <OptionMark option={option} />
                <span className="min-w-0 flex-1 truncate">{option.label}</span>
                {option.badge && (
                  <span className="rounded bg-slate-100 px-1.5 py-0.5 text-[11px] text-slate-600 dark:bg-slate-800 dark:text-slate-300">
                    {option.badge}
                  </span>
                )}
                {isCurrent && <Check aria-hidden="true" className="size-4 text-sky-600" />}
              </button>
            );
          })}
          {current.mode === "workspace" && onViewAsStudent && (
            <>
              <div role="separator" className="my-1 h-px bg-slate-200 dark:bg-slate-700" />
              <button
                type="button"
                role="menuitem"
                disabled={switching}
                onClick={() => {
                  close();
                  onViewAsStudent();
                }}
                className={itemClass}
              >
                <GraduationCap aria-hidden="true" className="size-4 shrink-0" />
                <span className="flex min-w-0 flex-col">
                  <span>{VIEW_AS_STUDENT_LABEL}</span>
                  {linkedEmail && <span className="truncate text-xs text-slate-500">{linkedEmail}</span>}
                </span>
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}
