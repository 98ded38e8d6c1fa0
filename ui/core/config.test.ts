import { describe, expect, it } from "vitest";
import { defaultConfig, readConfig } from "./config";

describe("readConfig", () => {
  it.each([
    ["missing", {}],
    ["blank", { VITE_API_BASE_URL: "  ", VITE_CDN_HOST: "", VITE_GEO_URL: " " }],
  ])("uses the local defaults when the settings are %s", (_, env) => {
    expect(readConfig(env)).toEqual(defaultConfig);
  });

  it("takes the build settings, trimmed, without a trailing slash on the API base", () => {
    expect(
      readConfig({
        VITE_API_BASE_URL: " https://api.example.vn/api/v1/ ",
        VITE_CDN_HOST: "CDN.Example.vn",
        VITE_GEO_URL: "https://geo.example.vn/json/",
      }),
    ).toEqual({
      apiBaseUrl: "https://api.example.vn/api/v1",
      cdnHost: "cdn.example.vn",
      geoUrl: "https://geo.example.vn/json/",
    });
  });
});
