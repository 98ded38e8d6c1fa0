import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { paginate } from "./paginate";
import { useClientList } from "./use-client-list";

const numbers = (count: number) => Array.from({ length: count }, (_, index) => index + 1);

describe("paginate", () => {
  it.each([
    ["the first page", 45, 1, { page: 1, pageCount: 3, first: 1, size: 20 }],
    ["the last, partial page", 45, 3, { page: 3, pageCount: 3, first: 41, size: 5 }],
    ["a page past the end, clamped to the last", 45, 9, { page: 3, pageCount: 3, first: 41, size: 5 }],
    ["a page below 1, clamped to the first", 45, 0, { page: 1, pageCount: 3, first: 1, size: 20 }],
    ["an exact multiple of the page size", 40, 2, { page: 2, pageCount: 2, first: 21, size: 20 }],
    ["an empty list", 0, 4, { page: 1, pageCount: 1, first: undefined, size: 0 }],
  ])("shows %s", (_, count, page, expected) => {
    const slice = paginate(numbers(count), page);
    expect({ page: slice.page, pageCount: slice.pageCount, first: slice.items[0], size: slice.items.length }).toEqual(
      expected,
    );
    expect(slice.total).toBe(count);
  });
});

interface Row {
  readonly name: string;
  readonly group: "a" | "b";
}

const rows: Row[] = numbers(50).map((n) => ({ name: `Học viên ${n}`, group: n % 2 === 0 ? "a" : "b" }));
const matches = (row: Row, filters: { group: string }, search: string) =>
  (filters.group === "all" || row.group === filters.group) && row.name.includes(search);

describe("useClientList", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function renderList(group = "all") {
    return renderHook(({ filter }) => useClientList({ rows, filters: { group: filter }, matches }), {
      initialProps: { filter: group },
    });
  }

  it("goes back to page 1 when a filter changes, and keeps the page for an equal filter object", () => {
    const view = renderList();
    act(() => {
      view.result.current.setPage(3);
    });
    expect(view.result.current.page).toBe(3);
    view.rerender({ filter: "all" });
    expect(view.result.current.page).toBe(3);
    view.rerender({ filter: "a" });
    expect(view.result.current).toMatchObject({ page: 1, total: 25, pageCount: 2 });
  });

  it("applies the trimmed search 300 ms after the last keystroke, then starts at page 1", () => {
    const view = renderList();
    act(() => {
      view.result.current.setPage(2);
      view.result.current.setSearchInput(" Học viên 1");
    });
    act(() => {
      vi.advanceTimersByTime(200);
      view.result.current.setSearchInput(" Học viên 12 ");
    });
    act(() => {
      vi.advanceTimersByTime(299);
    });
    expect(view.result.current).toMatchObject({ search: "", total: 50, page: 2 });
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(view.result.current).toMatchObject({ search: "Học viên 12", total: 1, page: 1 });
    expect(view.result.current.items.map((row) => row.name)).toEqual(["Học viên 12"]);
  });

  it("clamps a chosen page when the list shrinks", () => {
    const view = renderHook(({ list }) => useClientList({ rows: list, filters: {}, matches: () => true }), {
      initialProps: { list: rows },
    });
    act(() => {
      view.result.current.setPage(3);
    });
    view.rerender({ list: rows.slice(0, 25) });
    expect(view.result.current).toMatchObject({ page: 2, pageCount: 2 });
    expect(view.result.current.items).toHaveLength(5);
  });
});
