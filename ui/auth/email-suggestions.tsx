import { X } from "lucide-react";
import type { KeyboardEvent, Ref } from "react";
import type { RememberedLogin } from "../core/persistence";

/** The remembered e-mails that contain the typed text (ignoring letter case) and are not that text. */
export function matchingLogins(logins: readonly RememberedLogin[], typed: string): RememberedLogin[] {
  const needle = typed.toLowerCase();
  return logins.filter((login) => {
    const email = login.email.toLowerCase();
    return email.includes(needle) && email !== needle.trim();
  });
}

export interface EmailSuggestionsProps {
  readonly id: string;
  readonly logins: readonly RememberedLogin[];
  readonly onPick: (login: RememberedLogin) => void;
  readonly onForget: (login: RememberedLogin) => void;
  /** Escape: close and give the focus back to the e-mail field. */
  readonly onDismiss: () => void;
  readonly onPointerDown: () => void;
  readonly onFocusLeave: () => void;
  readonly listRef: Ref<HTMLUListElement>;
}

function moveAmongPicks(event: KeyboardEvent<HTMLUListElement>, onDismiss: () => void): void {
  if (event.key === "Escape") {
    event.preventDefault();
    onDismiss();
    return;
  }
  if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
  event.preventDefault();
  const picks = [...event.currentTarget.querySelectorAll<HTMLButtonElement>("button[data-pick]")];
  const current = picks.findIndex((button) => button.closest("li")?.contains(document.activeElement));
  const step = event.key === "ArrowDown" ? 1 : -1;
  picks[(current + step + picks.length) % picks.length]?.focus();
}

/** "Email đã dùng": the remembered e-mails to pick from, each with a button that forgets it. */
export function EmailSuggestions({ id, logins, onPick, onForget, onDismiss, onPointerDown, onFocusLeave, listRef }: EmailSuggestionsProps) {
  return (
    <ul
      id={id}
      ref={listRef}
      aria-label="Email đã dùng"
      onPointerDown={onPointerDown}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) onFocusLeave();
      }}
      onKeyDown={(event) => {
        moveAmongPicks(event, onDismiss);
      }}
      className="absolute inset-x-0 top-full z-10 mt-1 grid max-h-60 overflow-auto rounded-md border border-slate-200 bg-white py-1 shadow-lg dark:border-slate-700 dark:bg-slate-900"
    >
      {logins.map((login) => (
        <li key={login.email} className="flex items-center">
          <button
            type="button"
            data-pick=""
            onClick={() => {
              onPick(login);
            }}
            className="min-w-0 flex-1 truncate px-3 py-2 text-left text-sm text-slate-800 hover:bg-slate-100 focus-visible:bg-slate-100 focus-visible:outline-none dark:text-slate-100 dark:hover:bg-slate-800 dark:focus-visible:bg-slate-800"
          >
            {login.email}
          </button>
          <button
            type="button"
            aria-label={`Xoá ${login.email} khỏi gợi ý`}
            onClick={() => {
              onForget(login);
            }}
            className="mr-1 flex size-8 items-center justify-center rounded text-slate-600 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 focus-visible:outline-sky-600 dark:text-slate-300 dark:hover:bg-slate-800 dark:hover:text-white"
          >
            <X aria-hidden="true" className="size-4" />
          </button>
        </li>
      ))}
    </ul>
  );
}
