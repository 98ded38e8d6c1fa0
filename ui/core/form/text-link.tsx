import type { ComponentProps } from "react";
import { Link } from "react-router";
import { cx } from "../ui/cx";

export const linkClasses =
  "font-medium text-sky-700 underline-offset-4 hover:underline focus-visible:rounded-sm focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-sky-600 dark:text-sky-400";

/** An in-app link written inside a sentence or under a form. */
export function TextLink({ className, ...props }: ComponentProps<typeof Link>) {
  return <Link className={cx(linkClasses, className)} {...props} />;
}
