import { useEffect, useRef, type ClipboardEvent, type KeyboardEvent } from "react";

export const CODE_LENGTH = 6;

export interface OtpInputProps {
  /** The digits typed so far, from the first slot on (at most six). */
  readonly value: string;
  readonly onChange: (value: string) => void;
  /** Called when an edit leaves all six slots filled, with the full code. */
  readonly onComplete?: (code: string) => void;
  readonly disabled?: boolean;
  /** Focuses the first empty slot on opening and whenever the code is emptied. */
  readonly autoFocus?: boolean;
  readonly invalid?: boolean;
  readonly label?: string;
}

const digitsOf = (text: string) => text.replace(/\D/g, "");

/**
 * Six one-digit slots for an e-mailed code. The slots fill from the left:
 * typing writes the focused slot and moves on, pasting spreads the digits
 * from the focused slot, Backspace clears the slot (or the one before an
 * empty slot), and the arrow keys, Home and End move between slots.
 */
export function OtpInput({
  value,
  onChange,
  onComplete,
  disabled = false,
  autoFocus = false,
  invalid = false,
  label = "Mã xác thực",
}: OtpInputProps) {
  const slots = useRef<(HTMLInputElement | null)[]>([]);
  const code = digitsOf(value).slice(0, CODE_LENGTH);
  // The newest code, also between an edit and the render that shows it (focus moves in between).
  const latest = useRef(code);
  useEffect(() => {
    latest.current = code;
  }, [code]);

  /** Focuses a slot, at most the first empty one of `digits`. */
  const focusSlot = (index: number, digits = code) => {
    const slot = slots.current[Math.max(0, Math.min(index, digits.length, CODE_LENGTH - 1))];
    slot?.focus();
    slot?.select();
  };

  const update = (next: string, focusIndex: number) => {
    latest.current = next;
    onChange(next);
    focusSlot(focusIndex, next);
    if (next.length === CODE_LENGTH && next !== code) onComplete?.(next);
  };

  /** The digits typed into a slot without key presses; a digit typed beside the slot's own replaces it. */
  const enteredDigits = (index: number, text: string) => {
    const digits = digitsOf(text);
    const own = code[index];
    if (own !== undefined && digits.length === 2) return digits[0] === own ? digits.slice(1) : digits.slice(0, 1);
    return digits;
  };

  /** Writes `digits` from slot `index` on, over what is there. */
  const write = (index: number, digits: string) => {
    const start = Math.min(index, code.length);
    const next = (code.slice(0, start) + digits + code.slice(start + digits.length)).slice(0, CODE_LENGTH);
    update(next, start + digits.length);
  };

  const remove = (index: number) => {
    update(code.slice(0, index) + code.slice(index + 1), index);
  };

  const emptied = code === "";
  useEffect(() => {
    if (autoFocus && emptied && !disabled) slots.current[0]?.focus();
  }, [autoFocus, emptied, disabled]);

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const { key } = event;
    if (/^\d$/.test(key)) {
      event.preventDefault();
      write(index, key);
    } else if (key === "Backspace") {
      event.preventDefault();
      if (index < code.length) remove(index);
      else if (index > 0) remove(index - 1);
    } else if (key === "Delete") {
      event.preventDefault();
      if (index < code.length) remove(index);
    } else if (key === "ArrowLeft") {
      event.preventDefault();
      focusSlot(index - 1);
    } else if (key === "ArrowRight") {
      event.preventDefault();
      focusSlot(index + 1);
    } else if (key === "Home") {
      event.preventDefault();
      focusSlot(0);
    } else if (key === "End") {
      event.preventDefault();
      focusSlot(CODE_LENGTH - 1);
    } else if (key.length === 1) {
      // The slots take digits only.
      event.preventDefault();
    }
  };

  const onPaste = (index: number, event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    const digits = digitsOf(event.clipboardData.getData("text"));
    if (digits !== "") write(index, digits);
  };

  return (
    <div role="group" aria-label={label} className="flex justify-between gap-2">
      {Array.from({ length: CODE_LENGTH }, (_, index) => (
        <input
          key={index}
          ref={(element) => {
            slots.current[index] = element;
          }}
          value={code[index] ?? ""}
          // Text that arrives without key presses (autofill, input methods) is taken like a paste.
          onChange={(event) => {
            const digits = enteredDigits(index, event.target.value);
            if (digits !== "") write(index, digits);
          }}
          onKeyDown={(event) => {
            onKeyDown(index, event);
          }}
          onPaste={(event) => {
            onPaste(index, event);
          }}
          onFocus={(event) => {
            // Slots fill from the left: focus lands on the first empty one at the latest.
            const firstEmpty = Math.min(latest.current.length, CODE_LENGTH - 1);
            if (index > firstEmpty) focusSlot(firstEmpty, latest.current);
            else event.target.select();
          }}
          disabled={disabled}
          inputMode="numeric"
          autoComplete={index === 0 ? "one-time-code" : "off"}
          aria-label={`${label}, chữ số ${index + 1}`}
          aria-invalid={invalid || undefined}
          className="h-12 w-11 rounded-md border border-slate-300 bg-white text-center text-lg font-semibold text-slate-900 caret-transparent focus-visible:border-sky-600 focus-visible:outline-2 focus-visible:outline-sky-600/40 disabled:opacity-60 aria-invalid:border-red-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:aria-invalid:border-red-400"
        />
      ))}
    </div>
  );
}
