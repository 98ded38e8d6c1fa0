import type { Requirement } from "../contract";
import { formatScore } from "../format/numbers";

export type ChipTone = "met" | "failed" | "todo";

export interface RequirementChip {
  readonly text: string;
  readonly tone: ChipTone;
}

export const REQUIREMENTS_LABEL = "Yêu cầu hoàn thành";

const hasScore = (requirement: Requirement) => requirement.score !== null && requirement.score !== undefined;

function chipText(requirement: Requirement): string {
  const { met } = requirement;
  switch (requirement.kind) {
    case "watch":
      return met ? `Đã xem ${requirement.target ?? 0}%` : `Xem ${requirement.target ?? 0}% · đang ${requirement.current ?? 0}%`;
    case "open":
      return met ? "Đã mở tài liệu" : "Mở tài liệu";
    case "last_page":
      return met ? "Đã đọc hết" : "Đọc đến trang cuối";
    case "pass": {
      const min = formatScore(requirement.minScore ?? 0);
      if (met) return `Đạt ${min} · ${formatScore(requirement.score ?? 0)}`;
      return hasScore(requirement) ? `Chưa đạt ${min} · ${formatScore(requirement.score ?? 0)}` : `Đạt ${min} điểm`;
    }
    case "attempts":
      return `${met ? "Lượt" : "Hết lượt"} ${requirement.used ?? 0}/${requirement.allowed ?? 0}`;
    default:
      return "Giảng viên đánh dấu xong";
  }
}

function chipTone(requirement: Requirement): ChipTone {
  if (requirement.met) return "met";
  if (requirement.kind === "attempts" || (requirement.kind === "pass" && hasScore(requirement))) return "failed";
  return "todo";
}

/** The chip of one requirement of an open item: its words and whether it is met, failed or still to do. */
export function requirementChip(requirement: Requirement): RequirementChip {
  return { text: chipText(requirement), tone: chipTone(requirement) };
}
