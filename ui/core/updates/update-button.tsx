import { CircleArrowUp, Loader2 } from "lucide-react";
import { Dialog, Tooltip } from "radix-ui";
import { useState, useSyncExternalStore } from "react";

import { installUpdate } from "./install-update";
import { subscribeUpdateState, updateState } from "./update-state";

/** The header's update control: shown only while an update is known. */
export function UpdateButton() {
  const update = useSyncExternalStore(subscribeUpdateState, () => updateState().known);
  const [open, setOpen] = useState(false);
  const [installing, setInstalling] = useState(false);
  if (!update) return null;

  const confirm = () => {
    setInstalling(true);
    installUpdate(update).catch(() => {
      // The error toast says what happened; the dialog stays open for another try.
      setInstalling(false);
    });
  };

  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => {
        if (!installing) setOpen(next);
      }}
    >
      <Tooltip.Provider delayDuration={300}>
        <Tooltip.Root>
          <Tooltip.Trigger asChild>
            <Dialog.Trigger asChild>
              <button
                type="button"
                aria-label={`Đã có bản cập nhật ${update.version}`}
                className="relative inline-flex size-9 items-center justify-center rounded-md text-slate-600 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-300 dark:hover:bg-slate-800"
              >
                <CircleArrowUp className="size-5" aria-hidden="true" />
                <span className="absolute top-1.5 right-1.5 size-2 rounded-full bg-blue-600" aria-hidden="true" />
              </button>
            </Dialog.Trigger>
          </Tooltip.Trigger>
          <Tooltip.Portal>
            <Tooltip.Content className="rounded bg-slate-900 px-2 py-1 text-xs text-white" sideOffset={4}>
              {`Đã có bản cập nhật ${update.version}`}
            </Tooltip.Content>
          </Tooltip.Portal>
        </Tooltip.Root>
      </Tooltip.Provider>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 bg-black/40" />
        <Dialog.Content
          className="fixed top-1/2 left-1/2 w-[min(28rem,90vw)] -translate-x-1/2 -translate-y-1/2 rounded-lg bg-white p-6 shadow-xl dark:bg-slate-900"
          onEscapeKeyDown={(event) => {
            if (installing) event.preventDefault();
          }}
          onPointerDownOutside={(event) => {
            if (installing) event.preventDefault();
          }}
        >
          <Dialog.Title className="text-lg font-semibold">{`Cập nhật lên phiên bản ${update.version}`}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-slate-600 dark:text-slate-300">
            Ứng dụng sẽ tải bản cập nhật và khởi động lại để hoàn tất.
          </Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <Dialog.Close asChild>
              <button
                type="button"
                disabled={installing}
                className="rounded-md border border-slate-300 px-4 py-2 text-sm disabled:opacity-50 dark:border-slate-600"
              >
                Huỷ
              </button>
            </Dialog.Close>
            <button
              type="button"
              disabled={installing}
              onClick={confirm}
              className="inline-flex items-center gap-2 rounded-md bg-blue-600 px-4 py-2 text-sm font-medium text-white disabled:opacity-70"
            >
              {installing && <Loader2 className="size-4 animate-spin" aria-hidden="true" />}
              Cài đặt và khởi động lại
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
