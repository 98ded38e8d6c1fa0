import { Button as SharedButton, Spinner, cn, type ButtonProps as SharedButtonProps } from "../../core/ui";

// White on the shared dark-theme sky-600 stays under 4.5:1; one shade darker reads well.
const READABLE_DARK_PRIMARY = "dark:bg-sky-700 dark:hover:bg-sky-800";

export interface ButtonProps extends SharedButtonProps {
  /** Disables the button and shows a spinner before its label. */
  readonly busy?: boolean;
}

/** The shared button with a running state: disabled, with a spinner, while its action runs. */
export function Button({ busy = false, disabled, children, className, ...props }: ButtonProps) {
  const classes = cn((props.variant ?? "primary") === "primary" && READABLE_DARK_PRIMARY, className);
  if (props.asChild) {
    return (
      <SharedButton className={classes} {...props}>
        {children}
      </SharedButton>
    );
  }
  return (
    <SharedButton className={classes} disabled={disabled === true || busy} aria-busy={busy || undefined} {...props}>
      {busy && <Spinner className="size-4 text-current dark:text-current" />}
      {children}
    </SharedButton>
  );
}
