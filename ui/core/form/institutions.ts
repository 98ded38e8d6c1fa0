import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import { apiRequest } from "../api/default-client";
import type { InstitutionKind } from "../contract/registration";

const institutionRecord = z.object({ name: z.string() });

/** The names of the known institutions of a kind; records without a name are skipped. Sent with the session's token if there is one. */
export async function institutionNames(kind: InstitutionKind): Promise<string[]> {
  const answer = await apiRequest(`/reference-institutions?type=${kind}`);
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((record: unknown) => {
    const parsed = institutionRecord.safeParse(record);
    return parsed.success ? [parsed.data.name] : [];
  });
}

/** The list rarely changes: it is read once per kind for the life of the UI. */
export function institutionsQuery(kind: InstitutionKind) {
  return queryOptions({
    queryKey: ["reference", "institutions", kind] as const,
    queryFn: () => institutionNames(kind),
    staleTime: Infinity,
  });
}

export interface InstitutionChoices {
  /** Listed names that contain the typed text, ignoring letter case. */
  readonly matches: readonly string[];
  /** The trimmed typed text when it is not empty and equals no listed name. */
  readonly custom: string | null;
}

export function institutionChoices(names: readonly string[], typed: string): InstitutionChoices {
  const text = typed.trim();
  const needle = text.toLowerCase();
  const matches = names.filter((name) => name.toLowerCase().includes(needle));
  const listed = names.some((name) => name.toLowerCase() === needle);
  return { matches, custom: text !== "" && !listed ? text : null };
}
