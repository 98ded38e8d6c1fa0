import { useLocation } from "react-router";
import { isRecord } from "../core/contract";

/** The navigation state that carries the e-mail from one signed-out screen to the next. */
export interface EmailHandOver {
  readonly email: string;
}

export function handOver(email: string): EmailHandOver {
  return { email };
}

/** The e-mail handed over by the previous screen, or null when the page was opened without one. */
export function useHandedOverEmail(): string | null {
  const state: unknown = useLocation().state;
  if (!isRecord(state)) return null;
  const { email } = state;
  return typeof email === "string" && email !== "" ? email : null;
}
