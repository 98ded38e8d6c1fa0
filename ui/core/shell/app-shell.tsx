import { Tooltip } from "radix-ui";
import { useAppOpenedEvent } from "../learning/app-opened";
import { MembershipChangesListener } from "../session/use-membership-changes";
import { useSession, useSpace } from "../session/session-context";
import { effectiveSpaceMode } from "../session/spaces";
import { BreadcrumbLabelsProvider } from "./breadcrumb-labels";
import { useShellExtensions } from "./extensions";
import { navigationFor } from "./navigation";
import { SidebarLayout } from "./sidebar-layout";
import { TopBarLayout } from "./top-bar-layout";

/**
 * The frame of every signed-in screen: the top bar in the personal space, the
 * side navigation elsewhere, chosen again on every change of session or space.
 */
export function AppShell() {
  const { session } = useSession();
  const space = useSpace();
  const { BackgroundDuty } = useShellExtensions();
  useAppOpenedEvent();
  const user = session?.user ?? null;
  const personal = user === null || effectiveSpaceMode(user, space) === "personal";

  return (
    <BreadcrumbLabelsProvider>
      <Tooltip.Provider delayDuration={300}>
        <MembershipChangesListener />
        {BackgroundDuty ? <BackgroundDuty /> : null}
        {personal ? <TopBarLayout /> : <SidebarLayout entries={navigationFor(user, space)} />}
      </Tooltip.Provider>
    </BreadcrumbLabelsProvider>
  );
}
