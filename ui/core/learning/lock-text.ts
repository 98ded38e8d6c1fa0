import type { LockReason } from "../contract";
import { formatScore } from "../format/numbers";

export const NO_ACCESS_TEXT = "Bạn chưa được cấp quyền học bài giảng này.";

const quoted = (text: string | null | undefined) => `“${text ?? ""}”`;
const score = (value: number | null | undefined) => formatScore(value ?? 0);

/** One sentence saying what must be studied before a locked lecture or item opens. */
export function lockText(reason: LockReason | null | undefined): string {
  if (!reason) return NO_ACCESS_TEXT;
  if (reason.kind === "previous_lecture") return `Hoàn thành ${quoted(reason.lectureTitle)} trước`;
  const title = quoted(reason.itemTitle);
  const requirement = reason.requirement;
  switch (requirement?.kind) {
    case "watch":
      return `Xem ${title} đến ${requirement.target ?? 0}% (đang ${requirement.current ?? 0}%)`;
    case "open":
      return `Mở ${title}`;
    case "last_page":
      return `Đọc ${title} đến trang cuối`;
    case "pass": {
      const base = `Đạt ${score(requirement.minScore)} điểm ${title}`;
      return requirement.score === null || requirement.score === undefined ? base : `${base} (hiện ${score(requirement.score)})`;
    }
    case "attempts":
      return `${title} đã hết lượt, chờ giảng viên duyệt`;
    default:
      // "teacher", and any requirement the client does not know.
      return `Hoàn thành ${title}`;
  }
}
