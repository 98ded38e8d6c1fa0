import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { createFakeHost } from "../testing/fake-host";
import { isDesktopHost, mediaSchemeBase, toMediaUrl } from "./media";

const CDN = "cdn.veltrane.vn";

describe("toMediaUrl", () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
    vi.unstubAllGlobals();
  });

  it("returns every input unchanged outside the desktop host", () => {
    expect(isDesktopHost()).toBe(false);
    expect(toMediaUrl(`https://${CDN}/v/1/playlist.m3u8`, CDN)).toBe(`https://${CDN}/v/1/playlist.m3u8`);
    expect(toMediaUrl("", CDN)).toBe("");
    expect(toMediaUrl(null, CDN)).toBeNull();
  });

  describe("inside the host", () => {
    beforeEach(() => {
      uninstall = createFakeHost().install();
    });

    it.each([
      ["playlist with query", `https://${CDN}/v/1/playlist.m3u8?v=2`, "media://localhost/v/1/playlist.m3u8?v=2"],
      ["query and fragment", `https://${CDN}/a.mp4?t=1#frag`, "media://localhost/a.mp4?t=1"],
      ["default port written out", `https://${CDN}:443/img/a.png`, "media://localhost/img/a.png"],
      ["encoded path kept", `https://${CDN}/a%20b/c.ts`, "media://localhost/a%20b/c.ts"],
    ])("rewrites a CDN URL: %s", (_, input, expected) => {
      expect(toMediaUrl(input, CDN)).toBe(expected);
    });

    it.each([
      ["plain http", `http://${CDN}/a.mp4`],
      ["other port", `https://${CDN}:8443/a.mp4`],
      ["other host", "https://evil.example/a.mp4"],
      ["a subdomain of the CDN", `https://x.${CDN}/a.mp4`],
      ["relative path", "/api/v1/media/1/file"],
      ["not a URL", "not a url"],
    ])("leaves it unchanged: %s", (_, input) => {
      expect(toMediaUrl(input, CDN)).toBe(input);
    });
  });
});

describe("mediaSchemeBase", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("is the media scheme by default and the loopback form when the host gives one", () => {
    const host = createFakeHost();
    const uninstall = host.install();
    expect(mediaSchemeBase()).toBe("media://localhost");
    window.__VELTRANE_HOST__ = { ...host.bridge, mediaBase: "http://127.0.0.1:4000/abc" };
    expect(mediaSchemeBase()).toBe("http://127.0.0.1:4000/abc");
    expect(toMediaUrl(`https://${CDN}/a.mp4`, CDN)).toBe("http://127.0.0.1:4000/abc/a.mp4");
    uninstall();
  });

  it("uses the page's protocol and media.localhost on Windows", () => {
    vi.stubGlobal("navigator", { userAgent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120" });
    expect(mediaSchemeBase()).toBe(`${window.location.protocol}//media.localhost`);
  });
});
