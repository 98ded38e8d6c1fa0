import { render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ThemeProvider } from "../theme/theme-provider";
import { createToastQueue, type ToastId, type ToastKind, type ToastOptions, type ToastSink } from "./toast";
import { AppToaster } from "./toasts";

interface Shown {
  readonly kind: ToastKind;
  readonly message: string;
  readonly options?: ToastOptions;
}

function recordingArea(): { area: ToastSink; shown: Shown[]; dismissed: (ToastId | undefined)[] } {
  const shown: Shown[] = [];
  const dismissed: (ToastId | undefined)[] = [];
  return {
    shown,
    dismissed,
    area: {
      show(kind, message, options) {
        shown.push(options === undefined ? { kind, message } : { kind, message, options });
        return options?.id ?? shown.length;
      },
      dismiss(id) {
        dismissed.push(id);
      },
    },
  };
}

describe("the toast queue", () => {
  it("asks for the toast area at the first toast and shows every toast raised before it, in order", () => {
    const queue = createToastQueue();
    let asked = 0;
    queue.onWanted(() => asked++);
    expect(queue.wanted()).toBe(false);

    const first = queue.sink.show("info", "một");
    const second = queue.sink.show("error", "hai", { description: "chi tiết" });
    queue.sink.show("success", "ba", { id: "mine" });
    expect(queue.wanted()).toBe(true);
    expect(asked).toBe(1);
    expect(new Set([first, second, "mine"]).size).toBe(3);

    const { area, shown } = recordingArea();
    queue.attach(area);
    expect(shown).toEqual([
      { kind: "info", message: "một", options: { id: first } },
      { kind: "error", message: "hai", options: { description: "chi tiết", id: second } },
      { kind: "success", message: "ba", options: { id: "mine" } },
    ]);

    // Once attached, toasts go straight to the area and keep the area's ids.
    expect(queue.sink.show("warning", "bốn")).toBe(4);
    expect(shown[3]).toEqual({ kind: "warning", message: "bốn" });
    expect(asked).toBe(1);
  });

  it("lets a waiting toast be replaced or dismissed by its id before the area shows it", () => {
    const queue = createToastQueue();
    const loading = queue.sink.show("loading", "Đang tải...");
    queue.sink.show("success", "Xong", { id: loading });
    const gone = queue.sink.show("info", "bỏ");
    queue.sink.dismiss(gone);
    const { area, shown, dismissed } = recordingArea();
    queue.attach(area);
    expect(shown.map(({ kind, message, options }) => [kind, message, options?.id])).toEqual([
      ["loading", "Đang tải...", loading],
      ["success", "Xong", loading],
    ]);
    expect(dismissed).toEqual([]);

    queue.sink.dismiss(loading);
    expect(dismissed).toEqual([loading]);
  });

  it("drops every waiting toast on a dismissal without an id", () => {
    const queue = createToastQueue();
    queue.sink.show("info", "một");
    queue.sink.show("info", "hai");
    queue.sink.dismiss();
    const { area, shown } = recordingArea();
    queue.attach(area);
    expect(shown).toEqual([]);
  });

  it("holds toasts again once the area is detached", () => {
    const queue = createToastQueue();
    const first = recordingArea();
    const detach = queue.attach(first.area);
    queue.sink.show("info", "một");
    detach();
    queue.sink.show("info", "hai");
    const second = recordingArea();
    queue.attach(second.area);
    expect(first.shown.map((toast) => toast.message)).toEqual(["một"]);
    expect(second.shown.map((toast) => toast.message)).toEqual(["hai"]);
  });
});

describe("AppToaster", () => {
  it("renders nothing until a toast is raised, then loads the area and shows every toast raised before", async () => {
    const queue = createToastQueue();
    const { container } = render(
      <ThemeProvider>
        <AppToaster queue={queue} />
      </ThemeProvider>,
    );
    expect(container.innerHTML).toBe("");

    queue.sink.show("info", "Toast thứ nhất");
    queue.sink.show("error", "Toast thứ hai");
    queue.sink.show("success", "Toast thứ ba");

    const region = await screen.findByRole("region");
    await within(region).findByText("Toast thứ ba");
    const texts = within(region)
      .getAllByText(/^Toast thứ/)
      .map((element) => element.textContent);
    expect([...texts].sort()).toEqual(["Toast thứ ba", "Toast thứ hai", "Toast thứ nhất"]);
  });
});
