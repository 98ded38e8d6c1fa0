import { z } from 'zod';

/** Answer of GET /dashboard/summary: counts within the current organisation. */
export const dashboardSummarySchema = z.object({
  classes: z.number().int(),
  students: z.number().int(),
  courses: z.number().int(),
  lectures: z.number().int(),
  exams: z.number().int(),
  examSchedules: z.number().int(),
});
export type DashboardSummary = z.infer<typeof dashboardSummarySchema>;
