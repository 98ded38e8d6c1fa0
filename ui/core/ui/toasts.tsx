import { Toaster, toast } from "sonner";
import { useTheme } from "../theme/theme-provider";

/** The toast area: top centre, following the colour theme. */
export function AppToaster() {
  const { resolved } = useTheme();
  return <Toaster position="top-center" theme={resolved} richColors closeButton />;
}

/** Toasts of every kind (success, info, warning, error, loading), shown at the top centre. */
export const notify = {
  success: toast.success,
  info: toast.info,
  warning: toast.warning,
  error: toast.error,
  loading: toast.loading,
  dismiss: toast.dismiss,
} as const;
