import { toast } from "sonner";

export interface ToastAction {
  readonly label: string;
  readonly onClick: () => void;
}

export interface ToastOptions {
  readonly description?: string;
  readonly duration?: number;
  readonly action?: ToastAction;
}

/** The toasts the session code shows; sonner's in the app, a recorder in tests. */
export interface Notifier {
  success(message: string, options?: ToastOptions): void;
  info(message: string, options?: ToastOptions): void;
  warning(message: string, options?: ToastOptions): void;
  error(message: string, options?: ToastOptions): void;
}

export const sonnerNotifier: Notifier = {
  success: (message, options) => {
    toast.success(message, options);
  },
  info: (message, options) => {
    toast.info(message, options);
  },
  warning: (message, options) => {
    toast.warning(message, options);
  },
  error: (message, options) => {
    toast.error(message, options);
  },
};
