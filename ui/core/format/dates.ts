/** What the date helpers accept: a `Date`, a time value, or a text from the server or a date field. */
export type DateInput = Date | number | string | null | undefined;

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * A calendar day written `YYYY-MM-DD`, as the local midnight that starts it.
 * (`new Date("YYYY-MM-DD")` would give midnight in UTC, the previous evening west of Greenwich.)
 * Days that do not exist, such as 2026-02-30, give null.
 */
export function localDate(text: string): Date | null {
  const match = DATE_ONLY.exec(text.trim());
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(0);
  date.setFullYear(year, month - 1, day);
  date.setHours(0, 0, 0, 0);
  const exists = date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day;
  return exists ? date : null;
}

/** Any accepted input as a `Date`: a bare day is its local midnight; missing or unreadable gives null. */
export function parseDate(value: DateInput): Date | null {
  if (value === null || value === undefined || value === "") return null;
  if (typeof value === "string" && DATE_ONLY.test(value.trim())) return localDate(value);
  const date = new Date(value instanceof Date ? value.getTime() : value);
  return Number.isNaN(date.getTime()) ? null : date;
}

type Part = "day" | "month" | "year" | "hour" | "minute";

let partsFormat: Intl.DateTimeFormat | undefined;

/**
 * The local day and time as separate two-digit parts. The texts are put together
 * by hand because `vi-VN` on its own writes the time before the date.
 */
function partsOf(date: Date): Record<Part, string> {
  partsFormat ??= new Intl.DateTimeFormat("vi-VN", {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  });
  const parts: Record<Part, string> = { day: "", month: "", year: "", hour: "", minute: "" };
  for (const { type, value } of partsFormat.formatToParts(date)) {
    if (type in parts) parts[type as Part] = value;
  }
  return parts;
}

function formatWith(value: DateInput, fallback: string, layout: (parts: Record<Part, string>) => string): string {
  const date = parseDate(value);
  return date ? layout(partsOf(date)) : fallback;
}

/** `dd/MM/yyyy HH:mm` in local time; `fallback` when missing or unreadable. */
export function formatDateTime(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.day}/${p.month}/${p.year} ${p.hour}:${p.minute}`);
}

/** `dd/MM/yyyy` in local time. */
export function formatDate(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.day}/${p.month}/${p.year}`);
}

/** `HH:mm` in local time. */
export function formatTime(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.hour}:${p.minute}`);
}

/** `HH:mm ngày dd/MM/yyyy` in local time (sign-in times of device sessions). */
export function formatTimeOnDate(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.hour}:${p.minute} ngày ${p.day}/${p.month}/${p.year}`);
}

/** `dd/MM` in local time. */
export function formatDayMonth(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.day}/${p.month}`);
}

/** `MM/yyyy` in local time. */
export function formatMonthYear(value: DateInput, fallback = ""): string {
  return formatWith(value, fallback, (p) => `${p.month}/${p.year}`);
}

/** The local calendar day as `YYYY-MM-DD`, the value of a date field. */
export function toDateText(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${String(date.getFullYear()).padStart(4, "0")}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Whether two times fall on the same local calendar day. */
export function isSameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}
