import { QueryClientProvider, useQuery, type QueryClient } from "@tanstack/react-query";
import { act, render, renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/api-error";
import { createQueryClient } from "../persistence/query-client";
import { DataTable } from "../ui/data-table";
import { recordToasts } from "../ui/testing/record-toasts";
import { QueryContent } from "./query-content";
import { queryView } from "./query-view";
import { useServerMutation } from "./use-server-mutation";

const FALLBACK = "Không tải được dữ liệu.";
const attemptNotFound = new ApiError({ statusCode: 404, error: "NotFound", message: "Attempt not found" });

function quietClient(): QueryClient {
  const client = createQueryClient();
  client.setDefaultOptions({ queries: { ...client.getDefaultOptions().queries, retry: false } });
  return client;
}

function wrapperFor(client: QueryClient) {
  return function Wrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  };
}

interface Course {
  readonly id: string;
  readonly name: string;
}

function Courses({ load }: { load: () => Promise<Course[]> }) {
  const courses = useQuery({ queryKey: ["courses", "list"], queryFn: load });
  return (
    <DataTable
      columns={[{ key: "name", header: "Tên", cell: (course: Course) => course.name }]}
      rows={courses.data}
      rowKey={(course) => course.id}
      empty={{ title: "Chưa có khoá học" }}
      label="Khoá học"
      {...queryView(courses, FALLBACK)}
    />
  );
}

describe("queryView with DataTable", () => {
  it("shows the skeleton, then the rows", async () => {
    let answer: (courses: Course[]) => void = () => undefined;
    render(<Courses load={() => new Promise((resolve) => (answer = resolve))} />, { wrapper: wrapperFor(quietClient()) });
    expect(screen.getByRole("table", { name: "Khoá học" }).getAttribute("aria-busy")).toBe("true");
    act(() => {
      answer([{ id: "c-1", name: "Tiếng Việt cơ bản" }]);
    });
    expect(await screen.findByText("Tiếng Việt cơ bản")).toBeDefined();
  });

  it.each([
    ["translates a server message", attemptNotFound, "Không tìm thấy lượt thi."],
    ["shows a server message missing from the table as it is", new ApiError({ statusCode: 500, error: "E", message: "Boom" }), "Boom"],
    ["falls back for anything that is not a server answer", new TypeError("x is undefined"), FALLBACK],
  ])("%s in the error block, whose retry fetches again", async (_, failure, text) => {
    const load = vi.fn<() => Promise<Course[]>>().mockRejectedValueOnce(failure).mockResolvedValue([{ id: "c-1", name: "Lớp A" }]);
    render(<Courses load={load} />, { wrapper: wrapperFor(quietClient()) });

    expect(await screen.findByText(text)).toBeDefined();
    await userEvent.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(await screen.findByText("Lớp A")).toBeDefined();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("keeps the data on screen when a later refetch fails", async () => {
    const client = quietClient();
    client.setQueryData(["courses", "list"], [{ id: "c-1", name: "Lớp A" }]);
    render(<Courses load={() => Promise.reject(attemptNotFound)} />, { wrapper: wrapperFor(client) });
    await act(() => client.refetchQueries({ queryKey: ["courses"] }));

    expect(client.getQueryState(["courses", "list"])?.status).toBe("error");
    expect(screen.getByText("Lớp A")).toBeDefined();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("words the failure with the screen's own function when given one", () => {
    const view = queryView(
      { isPending: false, isError: true, error: attemptNotFound, data: undefined, refetch: () => Promise.resolve() },
      (error) => (error instanceof ApiError ? error.message : "Lỗi"),
    );
    expect(view).toMatchObject({ loading: false, error: "Attempt not found" });
  });
});

describe("QueryContent", () => {
  it("shows the skeleton, the error block, or the data", async () => {
    const load = vi.fn<() => Promise<string>>().mockRejectedValueOnce(attemptNotFound).mockResolvedValue("12 học viên");
    function Count() {
      const count = useQuery({ queryKey: ["dashboard", "summary"], queryFn: load });
      return (
        <QueryContent query={count} failure={FALLBACK} skeletonRows={2}>
          {(text) => <p>{text}</p>}
        </QueryContent>
      );
    }
    render(<Count />, { wrapper: wrapperFor(quietClient()) });
    expect(screen.getByRole("status", { name: "Đang tải" }).children).toHaveLength(2);
    expect(await screen.findByText("Không tìm thấy lượt thi.")).toBeDefined();
    await userEvent.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(await screen.findByText("12 học viên")).toBeDefined();
  });
});

describe("useServerMutation", () => {
  function setUp() {
    const client = quietClient();
    for (const key of [["courses"], ["courses", "recent"], ["exams", "my-schedules"]]) client.setQueryData(key, "cached");
    const toasts = recordToasts();
    const invalidated = (key: string[]) => client.getQueryState(key)?.isInvalidated;
    return { client, toasts, invalidated, wrapper: wrapperFor(client) };
  }

  it("invalidates by prefix only what the change touches, then shows the success toast", async () => {
    const { toasts, invalidated, wrapper } = setUp();
    const onSuccess = vi.fn();
    const { result } = renderHook(
      () =>
        useServerMutation({
          mutationFn: (name: string) => Promise.resolve({ id: "c-2", name }),
          invalidates: [["courses"]],
          failure: "Không tạo được khoá học.",
          success: (course) => `Đã tạo ${course.name}.`,
          onSuccess,
        }),
      { wrapper },
    );
    await act(() => result.current.mutateAsync("Lớp B"));

    expect([invalidated(["courses"]), invalidated(["courses", "recent"]), invalidated(["exams", "my-schedules"])]).toEqual([
      true,
      true,
      false,
    ]);
    expect(toasts).toEqual([{ kind: "success", message: "Đã tạo Lớp B." }]);
    expect(onSuccess).toHaveBeenCalledWith({ id: "c-2", name: "Lớp B" }, "Lớp B");
  });

  it.each([
    ["the translated server message", attemptNotFound, "Không lưu được.", [{ kind: "error", message: "Không tìm thấy lượt thi." }]],
    ["the fallback for other failures", new TypeError("failed"), "Không lưu được.", [{ kind: "error", message: "Không lưu được." }]],
    ["no toast when the screen shows the failure itself", attemptNotFound, null, []],
  ] as const)("on failure shows %s and invalidates nothing", async (_, failure, text, expected) => {
    const { toasts, invalidated, wrapper } = setUp();
    const { result } = renderHook(
      () => useServerMutation({ mutationFn: () => Promise.reject(failure), invalidates: [["courses"]], failure: text }),
      { wrapper },
    );
    await act(() => result.current.mutateAsync().catch(() => undefined));

    expect(toasts).toEqual(expected);
    expect(invalidated(["courses"])).toBe(false);
  });
});
