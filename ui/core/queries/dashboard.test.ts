import { describe, expect, it, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../api";
import { createFakeFetch, json } from "../api/testing/fake-fetch";
import { createQueryClient } from "../persistence/query-client";
import { SessionStore } from "../session/session-store";
import { memoryStorage } from "../session/testing/fixtures";
import { dashboardSummaryQuery } from "./dashboard";

const BASE = "http://127.0.0.1:9/api/v1";
const counts = { classes: 3, students: 40, courses: 5, lectures: 60, exams: 4, examSchedules: 2 };

function serverAnswering(data: unknown) {
  const server = createFakeFetch(BASE, () => json(200, { data }));
  onTestFinished(installApiClient(createApiClient({ baseUrl: BASE, session: new SessionStore(memoryStorage()), fetch: server.fetch })));
  return server;
}

describe("dashboardSummaryQuery", () => {
  it("caches GET /dashboard/summary under dashboard, summary", async () => {
    const server = serverAnswering(counts);
    const client = createQueryClient();
    await expect(client.query(dashboardSummaryQuery())).resolves.toEqual(counts);
    expect(client.getQueryData(["dashboard", "summary"])).toEqual(counts);
    expect(server.requests.map((request) => `${request.method} ${request.path}`)).toEqual(["GET /dashboard/summary"]);
  });

  it("fails on an answer that holds no counts, so the screen shows its error block", async () => {
    serverAnswering({ classes: "three" });
    await expect(createQueryClient().query({ ...dashboardSummaryQuery(), retry: false })).rejects.toThrow();
  });
});
