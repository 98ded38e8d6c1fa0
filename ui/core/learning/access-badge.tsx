import { Clock } from "lucide-react";
import type { CourseProgressSummary } from "../contract";
import { Badge } from "../ui/badge";
import { cn } from "../ui/cn";
import type { AccessState, CourseGrant } from "./access";
import { accessBadge, accessText } from "./texts";

export interface AccessProps {
  readonly grant: CourseGrant;
  readonly state: AccessState;
  readonly nowMs: number;
  readonly className?: string;
}

/** The access text of a grant, with a clock icon. */
export function AccessText({ grant, state, nowMs, className }: AccessProps) {
  return (
    <p className={cn("flex items-center gap-1.5 text-sm text-slate-600 dark:text-slate-300", className)}>
      <Clock aria-hidden="true" className="size-4 shrink-0" />
      <span>{accessText(grant, nowMs, state)}</span>
    </p>
  );
}

/** The access badge of a grant; nothing when it has none. */
export function AccessBadge({ grant, state, nowMs, progress, className }: AccessProps & { readonly progress?: CourseProgressSummary }) {
  const badge = accessBadge(grant, progress, nowMs, state);
  if (badge === null) return null;
  return (
    <Badge tone={badge.tone} className={className}>
      {badge.label}
    </Badge>
  );
}
