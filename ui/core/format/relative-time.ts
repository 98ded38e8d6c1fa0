import { now } from "../clock/clock";
import { formatDayMonth, parseDate, type DateInput } from "./dates";

const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;

/**
 * How long ago something happened: "vài phút trước" under an hour, "{n} giờ trước"
 * under a day, "{n} ngày trước" under 30 days, then the day as `dd/MM`.
 * Missing or unreadable times give the empty text.
 */
export function relativeTime(value: DateInput, at: number = now()): string {
  const date = parseDate(value);
  if (!date) return "";
  const elapsed = at - date.getTime();
  const hours = Math.floor(elapsed / HOUR_MS);
  if (hours < 1) return "vài phút trước";
  if (hours < 24) return `${hours} giờ trước`;
  const days = Math.floor(elapsed / DAY_MS);
  if (days < 30) return `${days} ngày trước`;
  return formatDayMonth(date);
}
