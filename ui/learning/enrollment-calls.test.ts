import { http } from "msw";
import { describe, expect, it, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../core/api";
import { SessionStore } from "../core/session/session-store";
import { memoryStorage, session } from "../core/session/testing/fixtures";
import { fetchGrantedChapterIds, fetchGrantedLectureIds, grantedChaptersQuery, grantedLecturesQuery } from "./enrollment-calls";
import { API, mockServer, ok } from "./testing/catalog-harness";

const server = mockServer();

function installClient() {
  const store = new SessionStore(memoryStorage());
  store.set(session());
  onTestFinished(installApiClient(createApiClient({ baseUrl: API, session: store })));
}

describe("granted chapters and lectures", () => {
  it.each([
    ["chapter", fetchGrantedChapterIds, grantedChaptersQuery, "chapterId"],
    ["lecture", fetchGrantedLectureIds, grantedLecturesQuery, "lectureId"],
  ] as const)("keeps the active %s ids as a list in the cache, read as a set", async (kind, fetchIds, query, member) => {
    installClient();
    const asked: string[] = [];
    server.use(
      http.get(`${API}/me/enrollments`, ({ request }) => {
        asked.push(new URL(request.url).search);
        return ok([
          { id: "1", resourceType: kind, courseId: "c", [member]: "a", status: "active" },
          { id: "2", resourceType: kind, courseId: "c", [member]: "b", status: "revoked" },
          { id: "3", resourceType: kind, courseId: "c", [member]: "c", status: "active" },
        ]);
      }),
    );
    // What the query function answers is what the cache keeps.
    const cached = await fetchIds();

    expect(asked).toEqual([`?resourceType=${kind}&limit=200`]);
    // The cache is written to disk as JSON: what comes back must still be the ids.
    const restored = JSON.parse(JSON.stringify(cached)) as string[];
    expect(restored).toEqual(["a", "c"]);
    const read = query().select?.(restored);
    expect(read).toBeInstanceOf(Set);
    expect([...(read ?? [])]).toEqual(["a", "c"]);
  });
});
