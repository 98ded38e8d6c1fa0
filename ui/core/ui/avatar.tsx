import { Avatar as AvatarPrimitive } from "radix-ui";
import { cn } from "./cn";
import { initialsOf } from "./initials";

export interface AvatarProps {
  readonly name: string | null | undefined;
  readonly imageUrl?: string | null;
  readonly className?: string;
}

/** The picture when there is one and it loads, else the name's initials. */
export function Avatar({ name, imageUrl, className }: AvatarProps) {
  return (
    <AvatarPrimitive.Root
      className={cn(
        "inline-flex size-8 shrink-0 items-center justify-center overflow-hidden rounded-full bg-sky-100 text-xs font-semibold text-sky-900 select-none dark:bg-sky-900 dark:text-sky-100",
        className,
      )}
    >
      {imageUrl ? <AvatarPrimitive.Image src={imageUrl} alt="" className="size-full object-cover" /> : null}
      <AvatarPrimitive.Fallback aria-hidden="true">{initialsOf(name)}</AvatarPrimitive.Fallback>
    </AvatarPrimitive.Root>
  );
}
