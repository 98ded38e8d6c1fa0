import { describe, expect, it, vi } from "vitest";
import { BreadcrumbLabelStore } from "./breadcrumb-labels";

describe("BreadcrumbLabelStore", () => {
  it("announces only real changes and keeps a newer page's label when an older one leaves", () => {
    const store = new BreadcrumbLabelStore();
    const listener = vi.fn();
    store.subscribe(listener);

    store.register("12", "Thiết kế số");
    store.register("12", "Thiết kế số");
    expect(listener).toHaveBeenCalledTimes(1);

    store.register("12", "Thiết kế số (bản mới)");
    store.unregister("12", "Thiết kế số");
    expect(store.snapshot().get("12")).toBe("Thiết kế số (bản mới)");

    store.unregister("12", "Thiết kế số (bản mới)");
    expect(store.snapshot().has("12")).toBe(false);
    expect(listener).toHaveBeenCalledTimes(3);
  });
});
