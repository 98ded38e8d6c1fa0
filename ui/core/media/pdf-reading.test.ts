import { describe, expect, it, vi } from "vitest";
import { pageWindow, pagingStep, turnPage } from "./page-window";
import { pdfSource } from "./pdf-source";
import { fetchRange } from "./range-fetch";

const API = "http://127.0.0.1:8787/api/v1";
const KIB = 1024;

describe("pageWindow", () => {
  it.each([
    { current: 1, count: 100, pages: [1, 2] },
    { current: 50, count: 100, pages: [49, 50, 51] },
    { current: 100, count: 100, pages: [99, 100] },
    { current: 1, count: 1, pages: [1] },
    { current: 1, count: 0, pages: [] },
  ])("page $current of $count renders $pages", ({ current, count, pages }) => {
    expect(pageWindow(current, count)).toEqual(pages);
  });

  it.each([
    { key: "ArrowRight", page: 5, to: 6 },
    { key: "PageDown", page: 10, to: 10 },
    { key: "ArrowLeft", page: 5, to: 4 },
    { key: "PageUp", page: 1, to: 1 },
    { key: "ArrowDown", page: 5, to: 5 },
  ])("$key on page $page of 10 goes to $to", ({ key, page, to }) => {
    expect(turnPage(page, pagingStep(key), 10)).toBe(to);
  });
});

describe("pdfSource", () => {
  const token = vi.fn(() => "tok");

  it.each([
    { case: "a server-relative URL", url: "/api/v1/media/7/file", size: 10 * KIB, kind: "api" },
    { case: "the API's origin, any size", url: "http://127.0.0.1:8787/files/a.pdf", size: 5000 * KIB, kind: "api" },
    { case: "a 400 KiB foreign file", url: "http://127.0.0.1:9000/a.pdf", size: 400 * KIB, kind: "plain" },
    { case: "a 600 KiB foreign file", url: "http://127.0.0.1:9000/a.pdf", size: 600 * KIB, kind: "ranges" },
    { case: "exactly 512 KiB", url: "https://cdn.example/a.pdf", size: 512 * KIB, kind: "ranges" },
    { case: "a foreign file of unknown size", url: "https://cdn.example/a.pdf", size: null, kind: "plain" },
    { case: "the same host on another port", url: "http://127.0.0.1:8788/a.pdf", size: 1, kind: "plain" },
  ])("$case → $kind", ({ url, size, kind }) => {
    const source = pdfSource(url, size, API, token);
    expect(source.kind).toBe(kind);
    expect("token" in source).toBe(kind === "api");
  });

  it("reads the token at each load and resolves against the API", () => {
    let current = "first";
    const read = () => current;
    expect(pdfSource("/media/1/file", null, API, read)).toEqual({ kind: "api", url: "http://127.0.0.1:8787/media/1/file", token: "first" });
    current = "";
    expect(pdfSource("/media/1/file", null, API, read)).toMatchObject({ token: "" });
  });
});

describe("fetchRange", () => {
  const body = Uint8Array.from({ length: 100 }, (_, index) => index);

  it.each([
    { case: "206 passed on as it is", status: 206, answer: body.slice(10, 20), expected: body.slice(10, 20) },
    { case: "200 cut to the range", status: 200, answer: body, expected: body.slice(10, 20) },
  ])("$case", async ({ status, answer, expected }) => {
    const fetchFn = vi.fn((_url: string, _init: RequestInit) => Promise.resolve(new Response(answer, { status })));
    const bytes = await fetchRange("https://cdn.example/a.pdf", 10, 20, fetchFn);
    expect(Array.from(bytes)).toEqual(Array.from(expected));
    const init = fetchFn.mock.calls[0]?.[1];
    expect(init?.headers).toEqual({ Range: "bytes=10-19" });
  });

  it("fails on a status that is not a success", async () => {
    const fetchFn = () => Promise.resolve(new Response("gone", { status: 404 }));
    await expect(fetchRange("https://cdn.example/a.pdf", 0, 10, fetchFn)).rejects.toThrow("404");
  });
});
