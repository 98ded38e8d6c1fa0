import { Button as SharedButton, Spinner, type ButtonProps as SharedButtonProps } from "../../core/ui";

export interface ButtonProps extends SharedButtonProps {
  /** Disables the button and shows a spinner before its label. */
  readonly busy?: boolean;
}

/** The shared button with a running state: disabled, with a spinner, while its action runs. */
export function Button({ busy = false, disabled, children, className, ...props }: ButtonProps) {
  if (props.asChild) {
    return (
      <SharedButton className={className} {...props}>
        {children}
      </SharedButton>
    );
  }
  return (
    <SharedButton className={className} disabled={disabled === true || busy} aria-busy={busy || undefined} {...props}>
      {busy && <Spinner className="size-4 text-current dark:text-current" />}
      {children}
    </SharedButton>
  );
}
