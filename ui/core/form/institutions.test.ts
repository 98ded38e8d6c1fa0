import { describe, expect, it, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../api";
import { createFakeFetch, json } from "../api/testing/fake-fetch";
import { SessionStore } from "../session/session-store";
import { memoryStorage, session } from "../session/testing/fixtures";
import { institutionChoices, institutionNames } from "./institutions";

const BASE = "http://127.0.0.1:9/api/v1";

function serve(answer: unknown, signedIn = false) {
  const server = createFakeFetch(BASE, () => json(200, { data: answer }));
  const store = new SessionStore(memoryStorage());
  if (signedIn) store.set(session());
  onTestFinished(installApiClient(createApiClient({ baseUrl: BASE, session: store, fetch: server.fetch })));
  return server;
}

describe("institutionNames", () => {
  it("asks for the kind and keeps the names, skipping records without one", async () => {
    const server = serve([{ name: "Trường A", id: 1 }, { id: 2 }, { name: 7 }, "Trường C", null, { name: "Công ty B" }]);
    await expect(institutionNames("school")).resolves.toEqual(["Trường A", "Công ty B"]);
    expect(server.requests.map((request) => `${request.method} ${request.path}`)).toEqual(["GET /reference-institutions?type=school"]);
  });

  it("gives no names for an answer that is not a list", async () => {
    serve({ items: [] });
    await expect(institutionNames("company")).resolves.toEqual([]);
  });

  it.each([
    [false, null],
    [true, "Bearer access-1"],
  ])("signed in %s: sends the authorisation %s", async (signedIn, authorisation) => {
    const server = serve([], signedIn);
    await institutionNames("school");
    const headers = server.requests[0]?.headers ?? {};
    expect(Object.entries(headers).find(([name]) => name.toLowerCase() === "authorization")?.[1] ?? null).toBe(authorisation);
  });
});

describe("institutionChoices", () => {
  const names = ["Đại học Bách khoa", "Đại học Kinh tế", "Công ty Sao Mai"];

  it.each([
    ["", names, null],
    ["đại học", ["Đại học Bách khoa", "Đại học Kinh tế"], "đại học"],
    ["  ĐẠI HỌC KINH TẾ ", ["Đại học Kinh tế"], null],
    ["Trường Mới", [], "Trường Mới"],
  ])("typed %j: matches %j, custom %j", (typed, matches, custom) => {
    expect(institutionChoices(names, typed)).toEqual({ matches, custom });
  });
});
