import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, onTestFinished } from "vitest";
import { createApiClient, installApiClient } from "../api";
import { createFakeFetch, json, type FakeRoute } from "../api/testing/fake-fetch";
import { DEFAULT_MEDIA_CAPABILITIES } from "../contract";
import { SessionStore } from "../session";
import { memoryStorage } from "../session/testing/fixtures";
import { postContentEvent } from "./content-events";
import { capabilitiesQuery, fetchPlayback, fileUrlQuery, playbackQuery, useMediaCapabilities } from "./media-calls";
import { newViewingSessionId, ViewingSession } from "./viewing-session";

const BASE = "http://127.0.0.1:9/api/v1";

function serve(route: FakeRoute) {
  const server = createFakeFetch(BASE, route);
  onTestFinished(installApiClient(createApiClient({ baseUrl: BASE, session: new SessionStore(memoryStorage()), fetch: server.fetch })));
  return server;
}

function wrapper({ children }: { readonly children: ReactNode }) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

describe("media calls", () => {
  it("names its keys and sends the player only when one is chosen", async () => {
    expect(playbackQuery("7").queryKey).toEqual(["media", "playback", "7"]);
    expect(playbackQuery("7", "embed").queryKey).toEqual(["media", "playback", "7", "embed"]);
    expect(fileUrlQuery("7").queryKey).toEqual(["media", "file-url", "7"]);
    expect(capabilitiesQuery()).toMatchObject({ queryKey: ["media", "capabilities"], staleTime: Infinity, gcTime: Infinity });

    const server = serve(() => json(200, { data: { kind: "hls", url: "/v/1.m3u8", thumbnailUrl: null } }));
    await fetchPlayback("7");
    await fetchPlayback("7", "native");
    expect(server.requests.map((request) => request.path)).toEqual(["/media/7/playback", "/media/7/playback?player=native"]);
  });

  it.each([
    { case: "while missing or failed", answer: () => json(500, { message: "boom" }), expected: DEFAULT_MEDIA_CAPABILITIES },
    {
      case: "once the server answers",
      answer: () => json(200, { data: { ...DEFAULT_MEDIA_CAPABILITIES, players: ["native", "embed"], defaultPlayer: "embed" } }),
      expected: { ...DEFAULT_MEDIA_CAPABILITIES, players: ["native", "embed"], defaultPlayer: "embed" },
    },
  ])("capabilities $case", async ({ answer, expected }) => {
    const server = serve(answer);
    const { result } = renderHook(() => useMediaCapabilities(), { wrapper });
    expect(result.current).toEqual(DEFAULT_MEDIA_CAPABILITIES);
    await waitFor(() => {
      expect(server.requests).toHaveLength(1);
    });
    await waitFor(() => {
      expect(result.current).toEqual(expected);
    });
  });

  it("posts content events without absent members and swallows failures", async () => {
    const server = serve(() => json(500, { message: "down" }));
    await expect(postContentEvent({ eventType: "app_opened", sessionId: "s" })).resolves.toBeUndefined();
    expect(server.to("/analytics/content-events").map((request) => request.body)).toEqual([{ eventType: "app_opened", sessionId: "s" }]);
  });
});

describe("viewing sessions", () => {
  it("makes a UUID, or the fallback form where the platform has none", () => {
    expect(newViewingSessionId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const noUuid = { getRandomValues: <T extends ArrayBufferView | null>(array: T) => array };
    expect(newViewingSessionId(noUuid, () => 1_700_000_000_000)).toBe(`fallback-${(1_700_000_000_000).toString(36)}-000000000000`);
  });

  it("sends each video event once per session with the analytics target", () => {
    const sent: unknown[] = [];
    const session = new ViewingSession({ mediaId: "m", lectureId: "l" }, (body) => sent.push(body), "id");
    session.view();
    session.complete();
    session.view();
    session.complete();
    expect(sent).toEqual([
      { eventType: "video_view", mediaId: "m", lectureId: "l", sessionId: "id" },
      { eventType: "video_completed", mediaId: "m", lectureId: "l", sessionId: "id" },
    ]);
  });
});
