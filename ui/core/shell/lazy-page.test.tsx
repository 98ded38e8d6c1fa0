import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { lazyPage, PageSuspense } from "./lazy-page";

function Greeting({ name }: { readonly name: string }) {
  return <p>{`Xin chào, ${name}`}</p>;
}

describe("lazyPage", () => {
  it("shows the loading skeleton until the page's code arrives, then the page with its props", async () => {
    let deliver: (module: { Greeting: typeof Greeting }) => void = () => undefined;
    const loaded = new Promise<{ Greeting: typeof Greeting }>((resolve) => {
      deliver = resolve;
    });
    const Page = lazyPage(async () => (await loaded).Greeting);
    render(
      <PageSuspense>
        <Page name="An" />
      </PageSuspense>,
    );
    expect(screen.getByRole("status", { name: "Đang tải" })).toBeTruthy();

    await act(async () => {
      deliver({ Greeting });
      await loaded;
    });
    expect(await screen.findByText("Xin chào, An")).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();
  });
});
