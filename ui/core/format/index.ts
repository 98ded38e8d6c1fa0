export * from "./dates";
export { formatMoney, formatNumber, formatPrice, formatScore, roundHalfUp } from "./numbers";
export { longDuration, shortDuration } from "./durations";
export { relativeTime } from "./relative-time";
export { foldText, matchesFolded } from "./fold";
