import { invokeHost } from "../host/bridge";

/** What a successful check gives: the new version and what the feed says of it. */
export interface AvailableUpdate {
  version: string;
  currentVersion: string;
  date: string | null;
  notes: string | null;
}

function isUpdate(value: unknown): value is AvailableUpdate {
  return typeof value === "object" && value !== null && typeof (value as { version?: unknown }).version === "string";
}

/** Asks the host's updater for a newer version; null when there is none. */
export async function check(): Promise<AvailableUpdate | null> {
  const answer = await invokeHost("plugin:updater|check");
  if (answer === null) return null;
  if (!isUpdate(answer)) throw new Error("the updater gave an unreadable answer");
  return answer;
}

/** Downloads the update, verifies its signature and installs it (no progress reports). */
export async function downloadAndInstall(update: AvailableUpdate): Promise<void> {
  await invokeHost("plugin:updater|download_and_install", { version: update.version });
}

/** Starts the application again, running the installed version. */
export async function restart(): Promise<void> {
  await invokeHost("plugin:process|restart");
}
