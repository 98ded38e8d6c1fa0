import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { memoryStorage, session } from "../session/testing/fixtures";
import { sessionHarness } from "../session/testing/harness";
import { THEME_KEY, type ThemeChoice } from "../theme/theme";
import { ThemeProvider } from "../theme/theme-provider";
import { USER_MENU_LABEL, UserMenu } from "./user-menu";

afterEach(() => {
  vi.unstubAllGlobals();
  document.documentElement.className = "";
  document.documentElement.style.colorScheme = "";
});

/** The account menu under a stored theme choice, on a system that prefers the light scheme. */
function showMenu(stored: ThemeChoice) {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
  const storage = memoryStorage({ [THEME_KEY]: stored });
  const harness = sessionHarness({ session: session() });
  const router = createMemoryRouter([{ path: "/", element: <UserMenu /> }]);
  render(
    <ThemeProvider storage={() => storage}>
      <harness.Wrapper>
        <RouterProvider router={router} />
      </harness.Wrapper>
    </ThemeProvider>,
  );
  return storage;
}

async function openThemeSubmenu() {
  const user = userEvent.setup();
  await user.click(screen.getByRole("button", { name: USER_MENU_LABEL }));
  const trigger = screen.getByRole("menuitem", { name: "Giao diện" });
  trigger.focus();
  await user.keyboard("{ArrowRight}");
  const submenu = await screen.findByRole("menu", { name: "Giao diện" });
  return { user, choices: within(submenu).getAllByRole("menuitemradio") };
}

describe("UserMenu theme submenu", () => {
  it("offers the three themes with the stored one checked", async () => {
    showMenu("dark");
    const { choices } = await openThemeSubmenu();
    expect(choices.map((choice) => [choice.textContent, choice.getAttribute("aria-checked")])).toEqual([
      ["Sáng", "false"],
      ["Tối", "true"],
      ["Theo hệ thống", "false"],
    ]);
  });

  it.each<[ThemeChoice, string, ThemeChoice, boolean]>([
    ["system", "Tối", "dark", true],
    ["dark", "Sáng", "light", false],
    ["dark", "Theo hệ thống", "system", false],
  ])("from %s, choosing %s stores %s and applies it at once", async (stored, label, chosen, dark) => {
    const storage = showMenu(stored);
    const { user, choices } = await openThemeSubmenu();
    const choice = choices.find((item) => item.textContent === label);
    if (!choice) throw new Error(`No choice ${label}`);
    await user.click(choice);
    expect(storage.getItem(THEME_KEY)).toBe(chosen);
    expect(document.documentElement.classList.contains("dark")).toBe(dark);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
