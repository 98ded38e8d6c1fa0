import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RefreshButton } from "./refresh-button";

function renderButton(element: ReactNode, client = new QueryClient()) {
  render(<QueryClientProvider client={client}>{element}</QueryClientProvider>);
  return screen.getByRole("button", { name: "Tải lại" });
}

const spinning = (button: HTMLElement) => button.getAttribute("aria-busy") === "true";

describe("RefreshButton", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("spins for at least 600 ms after a click even when the refresh ends at once", async () => {
    const refresh = vi.fn(() => Promise.resolve());
    const button = renderButton(<RefreshButton onRefresh={refresh} />);
    expect(spinning(button)).toBe(false);
    fireEvent.click(button);
    expect(refresh).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(599));
    expect(spinning(button)).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(spinning(button)).toBe(false);
  });

  it("keeps spinning while the refresh runs past 600 ms", async () => {
    let finish: () => void = () => undefined;
    const button = renderButton(<RefreshButton onRefresh={() => new Promise<void>((done) => (finish = done))} />);
    fireEvent.click(button);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(spinning(button)).toBe(true);
    await act(async () => {
      finish();
      await Promise.resolve();
    });
    expect(spinning(button)).toBe(false);
  });

  it("refetches the page's queries and spins while they fetch", async () => {
    const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
    let calls = 0;
    let answer: (value: string) => void = () => undefined;
    function Page() {
      const { data } = useQuery({
        queryKey: ["courses", "recent"],
        queryFn: () => (++calls === 1 ? Promise.resolve("old") : new Promise<string>((done) => (answer = done))),
      });
      return (
        <>
          <p>{data}</p>
          <RefreshButton queryKeys={[["courses"]]} />
        </>
      );
    }
    const button = renderButton(<Page />, client);
    await act(() => vi.advanceTimersByTimeAsync(0));
    screen.getByText("old");
    fireEvent.click(button);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(calls).toBe(2);
    expect(spinning(button)).toBe(true);
    await act(async () => {
      answer("new");
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(spinning(button)).toBe(false);
    screen.getByText("new");
  });
});
