import { useEffect, useRef, useState } from "react";
import { Button } from "../core/ui/button";
import { resendFailure } from "./failure-texts";
import { toast } from "../core/ui/toast";

/** Seconds between two requests for a new code. */
export const RESEND_WAIT_SECONDS = 60;

export const RESENT_TEXT = "Đã gửi lại mã xác thực. Vui lòng kiểm tra hộp thư.";

export interface ResendCodeButtonProps {
  /** Asks the server for a new code. */
  readonly onResend: () => Promise<void>;
  /** Set while the page checks a code. */
  readonly disabled?: boolean;
}

/**
 * "Gửi lại mã": asks for a new code, reports the outcome as a toast, and then
 * waits 60 seconds, whatever the outcome, before it can be used again. The wait
 * lasts only as long as the page.
 */
export function ResendCodeButton({ onResend, disabled = false }: ResendCodeButtonProps) {
  const [sending, setSending] = useState(false);
  const [secondsLeft, setSecondsLeft] = useState(0);
  const running = useRef(false);

  const waiting = secondsLeft > 0;
  useEffect(() => {
    if (!waiting) return;
    const timer = setInterval(() => {
      setSecondsLeft((left) => Math.max(0, left - 1));
    }, 1000);
    return () => {
      clearInterval(timer);
    };
  }, [waiting]);

  const resend = async () => {
    if (running.current) return;
    running.current = true;
    setSending(true);
    try {
      await onResend();
      toast.success(RESENT_TEXT);
    } catch (error) {
      toast.error(resendFailure(error));
    } finally {
      running.current = false;
      setSending(false);
      setSecondsLeft(RESEND_WAIT_SECONDS);
    }
  };

  return (
    <Button
      variant="ghost"
      size="sm"
      busy={sending}
      disabled={disabled || waiting}
      onClick={() => {
        void resend();
      }}
    >
      {waiting ? `Gửi lại mã sau ${secondsLeft}s` : "Gửi lại mã"}
    </Button>
  );
}
