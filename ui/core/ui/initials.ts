/** Avatar initials: first letters of the first (when there are two or more words) and last word; "?" without a name. */
export function initialsOf(name: string | null | undefined): string {
  const words = (name ?? "").trim().split(/\s+/).filter((word) => word !== "");
  const last = words.at(-1);
  if (last === undefined) return "?";
  const first = words.length > 1 ? (words[0] ?? "") : "";
  return `${Array.from(first)[0] ?? ""}${Array.from(last)[0] ?? ""}`.toUpperCase();
}
