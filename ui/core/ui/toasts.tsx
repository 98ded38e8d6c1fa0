import { Toaster } from "sonner";
import { useTheme } from "../theme/theme-provider";

/** The toast area: top centre, following the colour theme. Toasts are raised with `toast` from ./toast. */
export function AppToaster() {
  const { resolved } = useTheme();
  return <Toaster position="top-center" theme={resolved} richColors closeButton />;
}
