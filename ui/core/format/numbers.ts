let grouping: Intl.NumberFormat | undefined;

/** A whole number with Vietnamese digit grouping: 1500000 gives 1.500.000. */
export function formatNumber(value: number): string {
  grouping ??= new Intl.NumberFormat("vi-VN", { maximumFractionDigits: 0 });
  return grouping.format(Math.round(value));
}

/** An amount of đồng, whole, grouped and followed by " ₫" (0 gives 0 ₫). */
export function formatMoney(vnd: number): string {
  return `${formatNumber(vnd)} ₫`;
}

/** A course price: "Miễn phí" for 0 or less, else the amount in đồng. */
export function formatPrice(vnd: number): string {
  return vnd <= 0 ? "Miễn phí" : formatMoney(vnd);
}

/**
 * Rounds half up at `decimals` places, as the value is written in decimal: 7.35
 * gives 7.4, although the nearest binary number to 7.35 lies just below it
 * (which is why `toFixed` gives "7.3").
 */
export function roundHalfUp(value: number, decimals = 1): number {
  const scale = 10 ** decimals;
  // Twelve significant digits drop the binary noise of the multiplication.
  const shifted = Number((value * scale).toPrecision(12));
  return Math.round(shifted) / scale;
}

/** A score with one decimal rounded half up, written with a decimal point: 7.25 gives "7.3", 7 gives "7.0". */
export function formatScore(value: number): string {
  return roundHalfUp(value, 1).toFixed(1);
}
