import { CircleArrowUp } from "lucide-react";
import { Tooltip } from "radix-ui";
import { useState, useSyncExternalStore } from "react";

import { ConfirmDialog } from "../ui/confirm-dialog";
import { installUpdate } from "./install-update";
import { subscribeUpdateState, updateState } from "./update-state";

/** The header's update control: shown only while an update is known. */
export function UpdateButton() {
  const update = useSyncExternalStore(subscribeUpdateState, () => updateState().known);
  const [open, setOpen] = useState(false);
  if (!update) return null;
  const label = `Đã có bản cập nhật ${update.version}`;

  return (
    <>
      <Tooltip.Provider delayDuration={300}>
        <Tooltip.Root>
          <Tooltip.Trigger asChild>
            <button
              type="button"
              aria-label={label}
              onClick={() => {
                setOpen(true);
              }}
              className="relative inline-flex size-9 items-center justify-center rounded-md text-slate-600 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-300 dark:hover:bg-slate-800"
            >
              <CircleArrowUp className="size-5" aria-hidden="true" />
              <span className="absolute top-1.5 right-1.5 size-2 rounded-full bg-blue-600" aria-hidden="true" />
            </button>
          </Tooltip.Trigger>
          <Tooltip.Portal>
            <Tooltip.Content className="rounded bg-slate-900 px-2 py-1 text-xs text-white" sideOffset={4}>
              {label}
            </Tooltip.Content>
          </Tooltip.Portal>
        </Tooltip.Root>
      </Tooltip.Provider>
      {/* A failed install keeps the dialog open (its toast says why) for another try. */}
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        tone="primary"
        title={`Cập nhật lên phiên bản ${update.version}`}
        description="Ứng dụng sẽ tải bản cập nhật và khởi động lại để hoàn tất."
        confirmLabel="Cài đặt và khởi động lại"
        onConfirm={() => installUpdate(update)}
      />
    </>
  );
}
