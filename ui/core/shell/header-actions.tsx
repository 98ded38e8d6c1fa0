import { SpaceSwitcher } from "../session/space-switcher";
import { UpdateButton } from "../updates/update-button";
import { useShellExtensions } from "./extensions";
import { UserMenu } from "./user-menu";

const noViewAsStudent = (): undefined => undefined;

/** The right end of both layouts' headers: update, notifications, space, account. */
export function HeaderActions({ hideSpaceLabel = false }: { readonly hideSpaceLabel?: boolean }) {
  const { NotificationBell, useViewAsStudent = noViewAsStudent } = useShellExtensions();
  const viewAsStudent = useViewAsStudent();
  return (
    <div className="ml-auto flex shrink-0 items-center gap-2">
      <UpdateButton />
      {NotificationBell ? <NotificationBell /> : null}
      <SpaceSwitcher hideWhenLabel={hideSpaceLabel} {...(viewAsStudent ? { onViewAsStudent: viewAsStudent } : {})} />
      <UserMenu />
    </div>
  );
}
