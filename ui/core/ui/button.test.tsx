import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Button } from "./button";

describe("Button", () => {
  it.each([
    [false, undefined, false, null],
    [true, undefined, true, "true"],
    [false, true, true, null],
  ])("busy %s, disabled %s: disabled %s, aria-busy %s", (busy, disabled, isDisabled, ariaBusy) => {
    render(
      <Button busy={busy} disabled={disabled}>
        Lưu
      </Button>,
    );
    const button = screen.getByRole<HTMLButtonElement>("button", { name: "Lưu" });
    expect([button.disabled, button.getAttribute("aria-busy")]).toEqual([isDisabled, ariaBusy]);
    expect(button.querySelector("svg.animate-spin") !== null).toBe(busy);
  });

  it("lends its look to a link without a spinner", () => {
    render(
      <Button asChild busy>
        <a href="#/login">Đăng nhập</a>
      </Button>,
    );
    const link = screen.getByRole("link", { name: "Đăng nhập" });
    expect(link.className).toContain("rounded-md");
    expect(link.querySelector("svg")).toBeNull();
  });
});
