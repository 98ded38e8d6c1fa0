import { Check, Circle, X } from "lucide-react";
import type { Requirement } from "../contract";
import { cn } from "../ui/cn";
import { REQUIREMENTS_LABEL, requirementChip, type ChipTone } from "./requirement-chip";

const TONE_CLASSES: Record<ChipTone, string> = {
  met: "bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-200",
  failed: "bg-amber-100 text-amber-900 dark:bg-amber-950 dark:text-amber-200",
  todo: "bg-slate-100 text-slate-700 dark:bg-slate-800 dark:text-slate-200",
};

const TONE_ICONS = { met: Check, failed: X, todo: Circle } as const;

/** The requirements of the current item as chips, under the list label "Yêu cầu hoàn thành". */
export function RequirementChips({ requirements }: { readonly requirements: readonly Requirement[] }) {
  if (requirements.length === 0) return null;
  return (
    <div className="flex flex-wrap items-center gap-2">
      <span id="requirements-label" className="text-xs font-medium text-slate-600 dark:text-slate-300">
        {REQUIREMENTS_LABEL}
      </span>
      <ul aria-labelledby="requirements-label" className="flex flex-wrap gap-2">
        {requirements.map((requirement, index) => {
          const chip = requirementChip(requirement);
          const Icon = TONE_ICONS[chip.tone];
          return (
            <li
              key={index}
              data-tone={chip.tone}
              className={cn("inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium", TONE_CLASSES[chip.tone])}
            >
              <Icon aria-hidden="true" className="size-3" />
              {chip.text}
            </li>
          );
        })}
      </ul>
    </div>
  );
}
