import { z } from 'zod';
import type { AccountStatus } from '../../../ui/core/contract';
import type { AppContext } from './context';

/** `settings` key of the platform's rules for approving new accounts automatically (answer form, underscore names). */
export const APPROVAL_RULES_KEY = 'approval_rules';

/** Stored rules; a member that is missing takes the default that applies when no rules exist. */
const storedRulesSchema = z.object({
  enabled: z.boolean().default(false),
  age_rule_enabled: z.boolean().default(true),
  age_min: z.number().int().default(18),
  age_max: z.number().int().default(25),
  occupation_rule_enabled: z.boolean().default(true),
  allowed_occupations: z.array(z.string()).default(['student']),
  school_rule_enabled: z.boolean().default(true),
  allowed_schools: z.array(z.string()).default([]),
  edu_email_rule_enabled: z.boolean().default(false),
});
export type ApprovalRules = z.infer<typeof storedRulesSchema>;

export interface Applicant {
  email: string;
  /** YYYY-MM-DD or null. */
  dob: string | null;
  occupation: string | null;
  institution: string | null;
}

export function readApprovalRules(ctx: AppContext): ApprovalRules | null {
  const row = ctx.db.prepare('SELECT value FROM settings WHERE key = ?').get(APPROVAL_RULES_KEY) as
    | { value: string }
    | undefined;
  if (!row) return null;
  try {
    const parsed = storedRulesSchema.safeParse(JSON.parse(row.value));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/** Whole years between the birth date and `today` (both YYYY-MM-DD). */
export function ageOn(dob: string, today: string): number {
  const [by, bm, bd] = dob.split('-').map(Number) as [number, number, number];
  const [ty, tm, td] = today.split('-').map(Number) as [number, number, number];
  const hadBirthday = tm > bm || (tm === bm && td >= bd);
  return ty - by - (hadBirthday ? 0 : 1);
}

const same = (a: string, b: string) => a.trim().toLocaleLowerCase('vi') === b.trim().toLocaleLowerCase('vi');

/** An academic domain: a listed school's domain (or a sub-domain of it), or an .edu / .edu.xx domain. */
function isAcademicEmail(ctx: AppContext, email: string): boolean {
  const domain = email.split('@')[1]?.toLowerCase() ?? '';
  if (/(^|\.)edu(\.[a-z]{2})?$/.test(domain)) return true;
  const domains = ctx.db
    .prepare("SELECT email_domain FROM reference_institutions WHERE type = 'school' AND email_domain IS NOT NULL")
    .all() as { email_domain: string }[];
  return domains.some(({ email_domain: listed }) => domain === listed || domain.endsWith(`.${listed}`));
}

/** Whether every rule that is switched on accepts the applicant. */
export function meetsApprovalRules(ctx: AppContext, rules: ApprovalRules, applicant: Applicant): boolean {
  if (!rules.enabled) return false;
  if (rules.age_rule_enabled) {
    if (!applicant.dob) return false;
    const age = ageOn(applicant.dob, ctx.nowIso().slice(0, 10));
    if (age < rules.age_min || age > rules.age_max) return false;
  }
  if (rules.occupation_rule_enabled) {
    if (!applicant.occupation || !rules.allowed_occupations.includes(applicant.occupation)) return false;
  }
  if (rules.school_rule_enabled) {
    const institution = applicant.institution;
    if (!institution || !rules.allowed_schools.some((school) => same(school, institution))) return false;
  }
  if (rules.edu_email_rule_enabled && !isAcademicEmail(ctx, applicant.email)) return false;
  return true;
}

/** The status an account takes once its e-mail is verified. */
export function statusAfterVerification(ctx: AppContext, applicant: Applicant): AccountStatus {
  const rules = readApprovalRules(ctx);
  return rules && meetsApprovalRules(ctx, rules, applicant) ? 'approved' : 'registered';
}
