import { describe, expect, it } from "vitest";
import { ApiError } from "./api-error";
import { camelizeKeys } from "./camelize-keys";
import { SERVER_MESSAGES, errorText, translateServerMessage } from "./server-messages";
import { resolveServerUrl, toQueryString } from "./url";

describe("toQueryString", () => {
  it.each([
    ["nothing", {}, ""],
    ["only empty values", { a: undefined, b: null, c: "", d: [] }, ""],
    ["zero and false", { page: 0, archived: false }, "?page=0&archived=false"],
    ["the given order", { z: 1, a: 2 }, "?z=1&a=2"],
    ["lists joined by commas", { ids: ["a", "b", 3] }, "?ids=a%2Cb%2C3"],
    ["form encoding", { q: "Lập trình & C++" }, "?q=L%E1%BA%ADp+tr%C3%ACnh+%26+C%2B%2B"],
  ])("writes %s", (_, params, expected) => {
    expect(toQueryString(params)).toBe(expected);
  });
});

describe("server messages", () => {
  it.each([
    ["a known message", "Attempt not found", "Không tìm thấy lượt thi."],
    ["the organisation-context message", "Missing organization context", "Thiếu ngữ cảnh tổ chức."],
    ["an unknown message", "Something else broke", "Something else broke"],
    ["a known message in other letter case", "attempt not found", "attempt not found"],
    ["a prototype member name", "constructor", "constructor"],
  ])("translates %s", (_, message, expected) => {
    expect(translateServerMessage(message)).toBe(expected);
    expect(errorText(new ApiError({ statusCode: 400, error: "E", message }), "fallback")).toBe(expected);
  });

  it.each([
    ["an Error", new Error("Attempt not found")],
    ["a string", "Attempt not found"],
    ["nothing", undefined],
  ])("gives the fallback for %s", (_, error) => {
    expect(errorText(error, "Không tải được dữ liệu.")).toBe("Không tải được dữ liệu.");
  });

  it("holds the whole table", () => {
    expect(Object.keys(SERVER_MESSAGES)).toHaveLength(33);
  });
});

describe("camelizeKeys", () => {
  it("rewrites keys through lists and nested objects and leaves other values alone", () => {
    const when = new Date(0);
    expect(
      camelizeKeys([{ file_url: "/a", item_2: { thumb_url_small: null, when }, tags: ["snake_case"], _x: 1, a_B: 2 }]),
    ).toEqual([{ fileUrl: "/a", item2: { thumbUrlSmall: null, when }, tags: ["snake_case"], X: 1, a_B: 2 }]);
    expect(camelizeKeys("file_url")).toBe("file_url");
  });
});

describe("resolveServerUrl", () => {
  const base = "https://api.veltrane.vn:8443/api/v1";
  it.each([
    ["an absolute URL", "https://cdn.veltrane.vn/a.png", "https://cdn.veltrane.vn/a.png"],
    ["a root path", "/uploads/a.png", "https://api.veltrane.vn:8443/uploads/a.png"],
    ["a relative path", "thumbs/a.png", "https://api.veltrane.vn:8443/api/thumbs/a.png"],
  ])("resolves %s", (_, url, expected) => {
    expect(resolveServerUrl(url, base)).toBe(expected);
  });
});
