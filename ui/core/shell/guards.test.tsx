import { render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider, useLocation, type RouteObject } from "react-router";
import { describe, expect, it } from "vitest";
import type { Profile } from "../contract";
import { org, profile, session, spaces, user, workspace } from "../session/testing/fixtures";
import { platformRoute, sessionHarness, type HarnessOptions } from "../session/testing/harness";
import type { Session } from "../session/types";
import { GuestOnly, RequireOrg, RequirePlatformAdmin, RequireRole, RequireSession } from "./guards";

/** Shows where the router ended up and the state it was handed. */
function Landing({ name }: { readonly name: string }) {
  const location = useLocation();
  return <p data-testid="landing">{`${name} ${JSON.stringify(location.state ?? null)}`}</p>;
}

const routes: RouteObject[] = [
  { path: "/", element: <Landing name="home" /> },
  { path: "/login", element: <Landing name="login" /> },
  { path: "/pending-approval", element: <Landing name="pending" /> },
  {
    path: "/admin/courses",
    element: (
      <RequireSession>
        <RequireOrg>
          <RequireRole roles={["admin", "teacher"]}>
            <Landing name="courses" />
          </RequireRole>
        </RequireOrg>
      </RequireSession>
    ),
  },
  {
    path: "/admin/users",
    element: (
      <RequireSession>
        <RequirePlatformAdmin>
          <Landing name="users" />
        </RequirePlatformAdmin>
      </RequireSession>
    ),
  },
  {
    path: "/register",
    element: (
      <GuestOnly>
        <Landing name="register" />
      </GuestOnly>
    ),
  },
];

function open(path: string, options: HarnessOptions & { profile?: Partial<Profile> } = {}) {
  const harness = sessionHarness({
    ...options,
    route: platformRoute({}, () => profile(options.profile)),
  });
  const router = createMemoryRouter(routes, { initialEntries: ["/", path], initialIndex: 1 });
  render(
    <harness.Wrapper>
      <RouterProvider router={router} />
    </harness.Wrapper>,
  );
  return router;
}

const landing = async () => (await screen.findByTestId("landing")).textContent;

const teacherIn = (orgId: string): Session =>
  session({
    user: user({ org: org(orgId, { role: "teacher" }), spaces: spaces({ workspaces: [workspace(orgId), workspace("o-9")] }) }),
  });
const student = session({ user: user({ org: org("o-2", { role: "student" }) }) });
const teacherInPersonalSpace = session({
  user: user({
    org: org("o-2", { role: "student" }),
    spaces: spaces({ personal: { active: true, orgId: "o-2", orgName: "Org o-2", orgSlug: "o-2" }, workspaces: [workspace("o-1")] }),
  }),
});
const platformAdmin = session({ user: user({ platformRole: "admin" }) });

describe("RequireSession", () => {
  it("sends a signed-out user to /login with the path they asked for, replacing the entry", async () => {
    const router = open("/admin/courses?tab=content");
    expect(await landing()).toBe('login {"from":"/admin/courses?tab=content"}');
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it.each(["registered", "pending", "suspended"] as const)(
    "sends an account with status %s to /pending-approval with its e-mail",
    async (status) => {
      open("/admin/courses", { session: teacherIn("o-1"), profile: { status, email: "cho@veltrane.test" } });
      expect(await landing()).toBe('pending {"email":"cho@veltrane.test"}');
    },
  );

  it.each(["approved", "active"] as const)("shows the page to an account with status %s", async (status) => {
    open("/admin/courses", { session: teacherIn("o-1"), profile: { status } });
    expect(await landing()).toBe("courses null");
  });

  it("shows a spinner while the profile loads", () => {
    open("/admin/courses", { session: teacherIn("o-1") });
    expect(screen.getByRole("status", { name: "Đang tải" })).toBeTruthy();
    expect(screen.queryByTestId("landing")).toBeNull();
  });
});

describe("role, organisation and platform guards", () => {
  it.each<[string, string, Session, HarnessOptions["space"], string]>([
    ["a student opening a staff page", "/admin/courses", student, { mode: "personal" }, "home null"],
    ["a teacher in the personal space", "/admin/courses", teacherInPersonalSpace, { mode: "personal" }, "home null"],
    ["a teacher in the workspace", "/admin/courses", teacherIn("o-1"), { mode: "workspace", orgId: "o-1" }, "courses null"],
    ["a platform administrator outside any organisation", "/admin/courses", platformAdmin, { mode: "platform" }, "home null"],
    ["a platform administrator who chose a workspace", "/admin/courses", platformAdmin, { mode: "workspace", orgId: "o-1" }, "courses null"],
    ["a non-administrator opening platform users", "/admin/users", teacherIn("o-1"), undefined, "home null"],
    ["a platform administrator opening platform users", "/admin/users", platformAdmin, { mode: "platform" }, "users null"],
  ])("lands %s where expected", async (_, path, who, space, expected) => {
    open(path, { session: who, ...(space ? { space } : {}) });
    expect(await landing()).toBe(expected);
  });
});

describe("GuestOnly", () => {
  it("sends a signed-in user home", async () => {
    open("/register", { session: student, space: { mode: "personal" } });
    expect(await landing()).toBe("home null");
  });

  it("shows the page to a signed-out user", async () => {
    open("/register");
    expect(await landing()).toBe("register null");
  });
});
