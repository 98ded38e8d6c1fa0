import type { ContextAnswer } from "../contract";
import { readContextAnswer } from "../session/org-context";
import { envelopeData, parseJsonBody } from "./api-error";
import { postJson, type ApiEnvironment } from "./transport";

/**
 * Asks the server for a token of the organisation. Any failure, a non-2xx
 * answer, or an answer without a usable context yields null.
 */
export async function requestOrgContext(
  env: ApiEnvironment,
  orgId: string,
  token: string,
): Promise<ContextAnswer | null> {
  try {
    const response = await postJson(env, "/auth/context", { orgId }, { Authorization: `Bearer ${token}` });
    if (!response.ok) return null;
    return readContextAnswer(envelopeData(parseJsonBody(await response.text())));
  } catch {
    return null;
  }
}
