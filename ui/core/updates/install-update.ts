import { withTimeout } from "../host/timeout";
import { toast } from "../ui/toast";
import { downloadAndInstall, restart, type AvailableUpdate } from "./updater";

export const INSTALL_TIME_LIMIT_MS = 300_000;

/**
 * Downloads, installs and restarts, with one toast that follows the work. Rejects with
 * "update install failed" on any failure or after five minutes (a download still running
 * then goes on, and its version takes effect at the next start).
 */
export async function installUpdate(update: AvailableUpdate): Promise<void> {
  const id = toast.loading("Đang tải bản cập nhật...");
  try {
    await withTimeout(downloadAndInstall(update), INSTALL_TIME_LIMIT_MS);
    toast.success("Cập nhật xong. Khởi động lại ứng dụng...", { id });
    await restart();
  } catch (error) {
    console.error("update install failed", error);
    toast.error("Không tải được bản cập nhật. Thử lại sau.", { id });
    throw new Error("update install failed");
  }
}
