import { useRef, useState } from "react";

const SIX_DIGITS = /^\d{6}$/;

export interface CodeEntryOptions {
  /** Sends the code; resolves when it was accepted (and the page has moved on). */
  readonly check: (code: string) => Promise<void>;
  /** The message for the form after a failed check, or null when the failure led elsewhere. */
  readonly failureText: (error: unknown) => string | null;
}

export interface CodeEntry {
  readonly code: string;
  readonly setCode: (code: string) => void;
  readonly checking: boolean;
  /** The form-level error of the last check. */
  readonly error: string | null;
  /** Checks the code; ignored with fewer than six digits or while a check runs. */
  readonly submit: (code: string) => Promise<void>;
}

/** The state of a code form: the digits, the running check and its error; a failed check empties the code. */
export function useCodeEntry({ check, failureText }: CodeEntryOptions): CodeEntry {
  const [code, setCode] = useState("");
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);

  const submit = async (entered: string) => {
    if (!SIX_DIGITS.test(entered) || running.current) return;
    running.current = true;
    setChecking(true);
    setError(null);
    try {
      await check(entered);
    } catch (failure) {
      setCode("");
      setError(failureText(failure));
    } finally {
      running.current = false;
      setChecking(false);
    }
  };

  return { code, setCode, checking, error, submit };
}
