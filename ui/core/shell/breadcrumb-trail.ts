import { ACCOUNT_ENTRY, isEntryActive, type NavEntry } from "./navigation";

/** Path segments with a fixed title; every other segment is an id. */
export const BREADCRUMB_WORDS: Readonly<Record<string, string>> = {
  new: "Tạo mới",
  preview: "Xem trước",
  content: "Nội dung",
  results: "Kết quả",
  result: "Kết quả",
  take: "Làm bài",
  attempts: "Lượt thi",
  lectures: "Bài giảng",
  learn: "Học",
};

export const UNNAMED_RECORD = "Chi tiết";

export interface Crumb {
  readonly label: string;
  readonly to: string;
}

function isWord(segment: string): boolean {
  return Object.hasOwn(BREADCRUMB_WORDS, segment);
}

/**
 * The trail for a path: the deepest active entry (of the list and the account
 * entry), then one crumb per further segment. A fixed word followed by an id adds
 * nothing, so /courses/12/lectures/34 names the course and the lecture only.
 */
export function breadcrumbTrail(
  entries: readonly NavEntry[],
  path: string,
  labelOf: (segment: string) => string | undefined,
): Crumb[] {
  let entry: NavEntry | undefined;
  for (const candidate of [...entries, ACCOUNT_ENTRY]) {
    if (isEntryActive(candidate, path) && (!entry || candidate.to.length > entry.to.length)) entry = candidate;
  }
  if (!entry) return [];

  const trail: Crumb[] = [{ label: entry.title, to: entry.to }];
  if (entry.to === path || entry.to === "/" || !path.startsWith(`${entry.to}/`)) return trail;

  const segments = path.slice(entry.to.length + 1).split("/").filter((segment) => segment !== "");
  let to = entry.to;
  segments.forEach((segment, index) => {
    to = `${to}/${segment}`;
    if (isWord(segment)) {
      const next = segments[index + 1];
      if (next === undefined || isWord(next)) trail.push({ label: BREADCRUMB_WORDS[segment] ?? segment, to });
      return;
    }
    trail.push({ label: labelOf(segment) ?? UNNAMED_RECORD, to });
  });
  return trail;
}
