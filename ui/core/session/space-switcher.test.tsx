import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { SessionUser } from "../contract";
import { SpaceSwitcher } from "./space-switcher";
import { org, profile, session, spaces, user, workspace } from "./testing/fixtures";
import { platformRoute, sessionHarness } from "./testing/harness";
import type { Space } from "./types";

const personal = { active: false, orgId: "p-1", orgName: "Trung tâm P", orgSlug: "p" };

function show(current: SessionUser, space: Space | null, props: Parameters<typeof SpaceSwitcher>[0] = {}, linkedEmail?: string) {
  const harness = sessionHarness({
    session: session({ user: current }),
    ...(space ? { space } : {}),
    route: platformRoute({}, () =>
      profile(linkedEmail ? { linkedStudent: { id: "s-1", fullName: "HS", email: linkedEmail } } : {}),
    ),
  });
  const view = render(
    <harness.Wrapper>
      <SpaceSwitcher {...props} />
    </harness.Wrapper>,
  );
  return { harness, view };
}

const admin = user({
  platformRole: "admin",
  org: org("o-1", { role: "admin" }),
  spaces: spaces({
    platform: true,
    personal,
    workspaces: [workspace("o-1", { orgName: "Veltrane Academy", isOwner: true }), workspace("o-2", { orgName: "Trường B" })],
  }),
});

describe("SpaceSwitcher", () => {
  it("lists platform, personal and each workspace with its badge, the current one ticked and disabled", async () => {
    show(admin, { mode: "workspace", orgId: "o-1" });
    const button = screen.getByRole("button", { name: "Đổi không gian" });
    expect(button.textContent).toContain("Veltrane Academy");

    await userEvent.click(button);
    const menu = screen.getByRole("menu", { name: "Không gian" });
    const items = within(menu).getAllByRole("menuitemradio");
    expect(items.map((item) => item.textContent)).toEqual([
      "Quản lý nền tảng",
      "Không gian cá nhân",
      "VAVeltrane AcademyChủ sở hữu",
      "TBTrường BGiảng viên",
    ]);
    expect(items.map((item) => [item.getAttribute("aria-checked"), (item as HTMLButtonElement).disabled])).toEqual([
      ["false", false],
      ["false", false],
      ["true", true],
      ["false", false],
    ]);
    expect(document.activeElement).toBe(items[0]);
  });

  it("switches to the chosen workspace", async () => {
    const { harness } = show(admin, { mode: "workspace", orgId: "o-1" });
    await userEvent.click(screen.getByRole("button", { name: "Đổi không gian" }));
    await userEvent.click(screen.getByRole("menuitemradio", { name: /Trường B/ }));
    await waitFor(() => {
      expect(harness.navigate).toHaveBeenCalledWith("/", { replace: false });
    });
    expect(harness.store.getSpace()).toEqual({ mode: "workspace", orgId: "o-2" });
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("moves through the menu with arrow keys and closes on Escape", async () => {
    show(admin, { mode: "workspace", orgId: "o-1" });
    const button = screen.getByRole("button", { name: "Đổi không gian" });
    await userEvent.click(button);
    await userEvent.keyboard("{ArrowDown}{ArrowDown}");
    expect(document.activeElement?.textContent).toContain("Trường B");
    await userEvent.keyboard("{ArrowDown}");
    expect(document.activeElement?.textContent).toBe("Quản lý nền tảng");
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(button);
  });

  it("offers viewing as the linked student in a workspace, with the student's e-mail", async () => {
    const onViewAsStudent = vi.fn();
    show(admin, { mode: "workspace", orgId: "o-1" }, { onViewAsStudent }, "hs@example.vn");
    await userEvent.click(screen.getByRole("button", { name: "Đổi không gian" }));
    const entry = await screen.findByRole("menuitem", { name: /Xem như học viên/ });
    await waitFor(() => {
      expect(entry.textContent).toBe("Xem như học viênhs@example.vn");
    });
    await userEvent.click(entry);
    expect(onViewAsStudent).toHaveBeenCalledTimes(1);
  });

  const labelled: [string, SessionUser, Space, string][] = [
    ["a student with only the personal space", user({ org: org("o-1", { role: "student" }) }), { mode: "personal" }, "Không gian cá nhân"],
    ["a platform administrator without workspaces", user({ platformRole: "admin" }), { mode: "platform" }, "Quản lý nền tảng"],
  ];
  it.each(labelled)("is a plain label for %s, or nothing when asked", (_, current, space, label) => {
    const { view } = show(current, space);
    expect(screen.queryByRole("button")).toBeNull();
    expect(view.container.textContent).toBe(label);
    view.unmount();

    const hidden = show(current, space, { hideWhenLabel: true });
    expect(hidden.view.container.textContent).toBe("");
  });

  it("stays a menu in a workspace even with a single option", () => {
    show(user({ org: org("o-1"), spaces: spaces({ workspaces: [workspace("o-1", { orgName: "Trường A" })] }) }), { mode: "workspace", orgId: "o-1" });
    expect(screen.getByRole("button", { name: "Đổi không gian" }).textContent).toContain("Trường A");
  });
});
