// Characters that no file system of the three desktop platforms accepts in a name (Windows is the strictest),
// and every control character.
const UNSAFE = /[\p{Cc}/\\:*?"<>|]/gu;
const SPACES = /\s+/g;
// Leading dots hide a file; Windows drops trailing dots and blanks.
const EDGE_DOTS_AND_BLANKS = /^[.\s]+|[.\s]+$/g;
const MEANINGFUL = /[\p{L}\p{N}]/u;
const MAX_STEM_LENGTH = 150;

export const FALLBACK_FILE_NAME = "tep-tai-xuong";

function cleanStem(text: string): string {
  const cleaned = text.normalize("NFC").replace(UNSAFE, "_").replace(SPACES, " ").replace(EDGE_DOTS_AND_BLANKS, "");
  return MEANINGFUL.test(cleaned) ? cleaned : "";
}

/**
 * A name that every platform can save: `/ \ : * ? " < > |` and control characters become "_",
 * runs of blanks one space, dots and blanks at either end are dropped. A name left
 * without a letter or digit becomes `fallback`.
 */
export function cleanFileName(name: string, fallback: string = FALLBACK_FILE_NAME): string {
  return cleanStem(name) || cleanStem(fallback) || FALLBACK_FILE_NAME;
}

/**
 * An export's name from a title the user chose (a report's name, say) and the file's extension:
 * the title is cleaned as by `cleanFileName`, shortened to 150 characters, and replaced by
 * `fallback` when nothing is left of it.
 */
export function exportFileName(title: string, extension: string, fallback: string = FALLBACK_FILE_NAME): string {
  const stem = (cleanStem(title) || cleanStem(fallback) || FALLBACK_FILE_NAME).slice(0, MAX_STEM_LENGTH).trimEnd();
  const suffix = extension.replace(/^\.+/, "");
  return suffix === "" ? stem : `${stem}.${suffix}`;
}
