import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { PriceBadge } from "./price-badge";

describe("PriceBadge", () => {
  it.each([
    [0, "Miễn phí", true],
    [null, "Miễn phí", true],
    [-1, "Miễn phí", true],
    [1_500_000, "1.500.000 ₫", false],
  ])("%s shows %s", (price, text, asBadge) => {
    render(<PriceBadge priceVnd={price} />);
    const shown = screen.getByText(text);
    expect(shown.className.includes("rounded-full")).toBe(asBadge);
    expect(shown.className.includes("font-semibold")).toBe(!asBadge);
  });
});
