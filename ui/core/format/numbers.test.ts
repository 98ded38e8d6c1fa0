import { describe, expect, it } from "vitest";
import { formatMoney, formatNumber, formatPrice, formatScore, roundHalfUp } from "./numbers";

describe("Vietnamese number texts", () => {
  it.each([
    [0, "0", "0 ₫", "Miễn phí"],
    [999, "999", "999 ₫", "999 ₫"],
    [1000, "1.000", "1.000 ₫", "1.000 ₫"],
    [1_500_000, "1.500.000", "1.500.000 ₫", "1.500.000 ₫"],
    [1_234_567_890, "1.234.567.890", "1.234.567.890 ₫", "1.234.567.890 ₫"],
    [49_999.6, "50.000", "50.000 ₫", "50.000 ₫"],
    [-2500, "-2.500", "-2.500 ₫", "Miễn phí"],
  ])("%d: number %s, money %s, price %s", (value, number, money, price) => {
    expect([formatNumber(value), formatMoney(value), formatPrice(value)]).toEqual([number, money, price]);
  });
});

describe("scores", () => {
  it.each([
    [7.35, "7.4"],
    [7.25, "7.3"],
    [8.45, "8.5"],
    [7.349, "7.3"],
    [0.05, "0.1"],
    [7, "7.0"],
    [10, "10.0"],
    [0, "0.0"],
    [9.96, "10.0"],
  ])("%d is written %s", (score, text) => {
    expect(formatScore(score)).toBe(text);
  });

  it.each([
    [1.005, 2, 1.01],
    [2.675, 2, 2.68],
    [1.5, 0, 2],
    [2.5, 0, 3],
    [1234.5678, 3, 1234.568],
  ])("rounds %d half up at %d places to %d", (value, decimals, expected) => {
    expect(roundHalfUp(value, decimals)).toBe(expected);
  });
});
