import { queryOptions } from "@tanstack/react-query";
import { apiRequest } from "../api/default-client";
import { dashboardSummarySchema, type DashboardSummary } from "../contract";

/** The counts of the organisation in the current context. */
export async function fetchDashboardSummary(): Promise<DashboardSummary> {
  return dashboardSummarySchema.parse(await apiRequest("/dashboard/summary"));
}

export const dashboardKeys = {
  all: ["dashboard"] as const,
  summary: () => [...dashboardKeys.all, "summary"] as const,
};

/** GET /dashboard/summary under `dashboard`, `summary`, wherever it is shown. */
export function dashboardSummaryQuery() {
  return queryOptions({ queryKey: dashboardKeys.summary(), queryFn: fetchDashboardSummary });
}
