import type { ReactNode } from "react";
import type { UseFormRegisterReturn } from "react-hook-form";
import { Field, inputClasses, InstitutionPicker } from "../core/form";
import { cn } from "../core/ui/cn";

export type Occupation = "" | "student" | "employee";

export interface OccupationFieldsProps {
  /** The date-of-birth field, set beside the occupation. */
  readonly dateField: ReactNode;
  /** The chosen occupation; without one no institution is asked for. */
  readonly occupation: Occupation;
  readonly occupationInput: UseFormRegisterReturn<"occupation">;
  readonly occupationError: string | undefined;
  readonly institution: { readonly value: string; readonly onChange: (value: string) => void };
  readonly institutionError: string | undefined;
}

/** Date of birth and occupation side by side, then the school or workplace of that occupation. */
export function OccupationFields({
  dateField,
  occupation,
  occupationInput,
  occupationError,
  institution,
  institutionError,
}: OccupationFieldsProps) {
  return (
    <>
      <div className="grid gap-4 sm:grid-cols-2">
        {dateField}
        <Field label="Nghề nghiệp" error={occupationError}>
          {(field) => (
            <select {...field} {...occupationInput} className={cn(inputClasses, occupation === "" && "text-slate-500 dark:text-slate-400")}>
              <option value="">Chọn…</option>
              <option value="student">Học sinh / Sinh viên</option>
              <option value="employee">Người đi làm</option>
            </select>
          )}
        </Field>
      </div>
      {occupation !== "" && (
        <Field label={occupation === "student" ? "Trường học" : "Nơi làm việc"} error={institutionError}>
          {(field) => (
            <InstitutionPicker
              {...field}
              kind={occupation === "student" ? "school" : "company"}
              value={institution.value}
              onChange={institution.onChange}
            />
          )}
        </Field>
      )}
    </>
  );
}
