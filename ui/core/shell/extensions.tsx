import { createContext, useContext, type ComponentType, type ReactNode } from "react";

/**
 * What the features put into the shell without the core importing them: the
 * root of the UI fills these in. Each is optional; a missing one leaves its place empty.
 */
export interface ShellExtensions {
  /** The header's notification bell. */
  readonly NotificationBell?: ComponentType;
  /** The personal space's home page for a learner with an organisation. */
  readonly LearnerDashboard?: ComponentType;
  /** The linked-student card on the staff home pages. */
  readonly LinkedStudentCard?: ComponentType;
  /** Work that runs while the shell is shown (the daily app-opened event, say); renders nothing. */
  readonly BackgroundDuty?: ComponentType;
  /** Gives the action behind the space switcher's "Xem như học viên"; a hook, fixed for the app's life. */
  readonly useViewAsStudent?: () => (() => void) | undefined;
}

const ExtensionsContext = createContext<ShellExtensions>({});

export function ShellExtensionsProvider({ value, children }: { readonly value: ShellExtensions; readonly children: ReactNode }) {
  return <ExtensionsContext.Provider value={value}>{children}</ExtensionsContext.Provider>;
}

export function useShellExtensions(): ShellExtensions {
  return useContext(ExtensionsContext);
}
