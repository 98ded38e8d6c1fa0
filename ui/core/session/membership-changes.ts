import { z } from "zod";
import { membershipChangedEventSchema, type MembershipChangedEvent } from "../contract";
import { toast } from "../ui/toast";
import { isPlatformAdmin, ROLE_LABELS } from "./roles";
import type { SessionServices } from "./services";
import { organisationName, spacesOf } from "./spaces";

export const MEMBERSHIP_CHANGED_EVENT = "membership:changed";

const UNKNOWN_ORGANISATION = "một tổ chức";

/** The event's data; a missing or empty `orgId` and an unknown `role` count as absent. */
const lenientEventSchema = membershipChangedEventSchema.extend({
  orgId: z.string().optional().catch(undefined),
  role: membershipChangedEventSchema.shape.role.catch(undefined),
});

type MembershipEvent = Omit<MembershipChangedEvent, "orgId"> & { orgId?: string };

export function readMembershipEvent(data: unknown): MembershipEvent | null {
  const parsed = lenientEventSchema.safeParse(data);
  if (!parsed.success) return null;
  const { orgId, ...rest } = parsed.data;
  return orgId ? { ...rest, orgId } : rest;
}

export interface MembershipHandlerServices extends SessionServices {
  /** Switches into a workspace the way the space switcher does. */
  readonly switchToWorkspace: (orgId: string) => void;
}

/**
 * Reacts to a change of the user's memberships: fresh token and spaces first,
 * then away from a workspace the user lost, or a toast about the change.
 */
export async function handleMembershipChanged(data: unknown, services: MembershipHandlerServices): Promise<void> {
  const { store, api } = services;
  const event = readMembershipEvent(data);
  const before = store.get();
  if (!event || !before) return;

  const storedSpace = store.getSpace();
  const storedWorkspace =
    storedSpace?.mode === "workspace" ? (storedSpace.orgId ?? before.user.org?.orgId ?? null) : null;
  const notedName = event.orgId ? organisationName(before.user, event.orgId) : null;

  await api.renewAccessToken();
  const after = store.get();
  if (!after) return;

  const name = (event.orgId ? organisationName(after.user, event.orgId) : null) ?? notedName ?? UNKNOWN_ORGANISATION;
  const freshWorkspaces = spacesOf(after.user).workspaces;

  if (
    storedWorkspace !== null &&
    (after.user.org?.orgId !== storedWorkspace || !freshWorkspaces.some((entry) => entry.orgId === storedWorkspace))
  ) {
    store.setSpace({ mode: isPlatformAdmin(after.user) ? "platform" : "personal" });
    await api.renewAccessToken();
    services.clearCache();
    services.navigate("/", { replace: true });
    toast.warning(`Bạn không còn quyền truy cập ${name}. Đã chuyển về không gian của bạn.`);
    return;
  }

  if (event.orgId !== undefined && event.orgId === storedWorkspace) services.clearCache();

  const { orgId } = event;
  if (event.action === "added" && orgId !== undefined) {
    const role = event.role ? ` (${ROLE_LABELS[event.role]})` : "";
    const listed = freshWorkspaces.some((entry) => entry.orgId === orgId);
    toast.success(`Bạn đã được thêm vào ${name}${role}.`, {
      duration: 10000,
      ...(listed
        ? {
            description: "Tổ chức đã có trong mục Không gian.",
            action: {
              label: "Chuyển ngay",
              onClick: () => {
                services.switchToWorkspace(orgId);
              },
            },
          }
        : { description: "Nội dung của tổ chức đã có trong không gian học tập của bạn." }),
    });
  } else if (event.action === "removed") {
    toast.info(`Bạn đã được gỡ khỏi ${name}.`);
  } else {
    toast.info(
      orgId !== undefined ? `Quyền của bạn trong ${name} đã thay đổi.` : "Quyền truy cập tổ chức của bạn đã thay đổi.",
    );
  }
}
