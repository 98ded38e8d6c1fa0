import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it } from "vitest";
import { org, session, user } from "../session/testing/fixtures";
import { sessionHarness } from "../session/testing/harness";
import type { Session } from "../session/types";
import { ShellExtensionsProvider, type ShellExtensions } from "./extensions";
import { HomePage, NO_LEARNING_ORG_TITLE } from "./home-page";

function openHome(who: Session, extensions: ShellExtensions = {}) {
  const harness = sessionHarness({ session: who, space: { mode: "personal" } });
  const router = createMemoryRouter([{ path: "/", element: <HomePage /> }]);
  render(
    <harness.Wrapper>
      <ShellExtensionsProvider value={extensions}>
        <RouterProvider router={router} />
      </ShellExtensionsProvider>
    </harness.Wrapper>,
  );
  return harness;
}

describe("HomePage in the personal space", () => {
  it("without an organisation: the empty state and a 'Tải lại' that reloads the profile", async () => {
    const pointer = userEvent.setup();
    const harness = openHome(session({ user: user({ org: null }) }));
    expect(await screen.findByText(NO_LEARNING_ORG_TITLE)).toBeTruthy();
    await waitFor(() => {
      expect(harness.server.to("/me")).toHaveLength(1);
    });
    await pointer.click(screen.getByRole("button", { name: "Tải lại" }));
    await waitFor(() => {
      expect(harness.server.to("/me")).toHaveLength(2);
    });
  });

  it("with an organisation: the learner dashboard", async () => {
    openHome(session({ user: user({ org: org("o-2", { role: "student" }) }) }), {
      LearnerDashboard: () => <p>Bảng học tập</p>,
    });
    expect(await screen.findByText("Bảng học tập")).toBeTruthy();
    expect(screen.queryByText(NO_LEARNING_ORG_TITLE)).toBeNull();
  });
});
