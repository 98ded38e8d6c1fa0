import { describe, expect, it } from "vitest";
import { longDuration, shortDuration } from "./durations";

describe("shortDuration", () => {
  it.each([
    [0, "0s"],
    [-5, "0s"],
    [Number.NaN, "0s"],
    [59.4, "59s"],
    [59.6, "1m"],
    [60, "1m"],
    [3600, "1h"],
    [3605, "1h 5s"],
    [3725, "1h 2m 5s"],
    [90_061, "25h 1m 1s"],
  ])("%d seconds: %s", (seconds, text) => {
    expect(shortDuration(seconds)).toBe(text);
  });
});

describe("longDuration", () => {
  it.each([
    [0, "1 phút"],
    [29, "1 phút"],
    [59, "1 phút"],
    [90, "2 phút"],
    [3540, "59 phút"],
    [3600, "1 giờ"],
    [3660, "1 giờ 1 phút"],
    [5400, "1 giờ 30 phút"],
    [7170, "2 giờ"],
    [-60, "1 phút"],
  ])("%d seconds: %s", (seconds, text) => {
    expect(longDuration(seconds)).toBe(text);
  });
});
