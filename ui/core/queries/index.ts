// Query functions of the keys that more than one screen reads, so the cached
// shape is the same whichever screen fills it. A key read by one feature only
// stays in that feature's folder.
export { dashboardKeys, dashboardSummaryQuery, fetchDashboardSummary } from "./dashboard";
export { institutionNames, institutionsQuery } from "../form/institutions";
