import { errorText } from "../api/server-messages";

/**
 * How a screen words a failure: a fallback sentence, shown when the failure is
 * not a server answer, the server's message being translated otherwise
 * (`errorText`); or a function of the error, for the screens that show the
 * server's message as it comes.
 */
export type FailureText = string | ((error: unknown) => string);

export function failureText(error: unknown, text: FailureText): string {
  return typeof text === "string" ? errorText(error, text) : text(error);
}
