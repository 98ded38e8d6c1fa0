export { installUpdate, INSTALL_TIME_LIMIT_MS } from "./install-update";
export { UpdateButton } from "./update-button";
export { checkForUpdate, CHECK_INTERVAL_MS, useUpdateNotifier } from "./update-notifier";
export type { AvailableUpdate } from "./updater";
