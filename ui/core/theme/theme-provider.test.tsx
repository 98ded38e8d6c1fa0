import { act, render, renderHook, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { memoryStorage } from "../session/testing/fixtures";
import { THEME_KEY } from "./theme";
import { ThemeProvider, useTheme } from "./theme-provider";

/** A system colour-scheme preference the test can flip. */
function systemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    set(next: boolean) {
      dark = next;
      for (const listener of listeners) listener();
    },
  };
}

function Probe() {
  const { theme, resolved, setTheme } = useTheme();
  return (
    <button type="button" onClick={() => { setTheme("dark"); }}>
      {theme}/{resolved}
    </button>
  );
}

afterEach(() => {
  vi.unstubAllGlobals();
  document.documentElement.className = "";
  document.documentElement.style.colorScheme = "";
});

const root = () => [document.documentElement.classList.contains("dark"), document.documentElement.style.colorScheme];

describe("ThemeProvider", () => {
  it.each([
    ["nothing stored", undefined, false, "system/light", [false, "light"]],
    ["an unknown value", "sepia", true, "system/dark", [true, "dark"]],
    ["light on a dark system", "light", true, "light/light", [false, "light"]],
    ["dark on a light system", "dark", false, "dark/dark", [true, "dark"]],
  ])("resolves %s and marks the document", (_, stored, systemDark, shown, marked) => {
    systemScheme(systemDark);
    const storage = memoryStorage(stored === undefined ? {} : { [THEME_KEY]: stored });
    render(
      <ThemeProvider storage={() => storage}>
        <Probe />
      </ThemeProvider>,
    );
    expect(screen.getByRole("button").textContent).toBe(shown);
    expect(root()).toEqual(marked);
  });

  it("follows the system preference for the system choice and stores a new choice", () => {
    const scheme = systemScheme(false);
    const storage = memoryStorage();
    render(
      <ThemeProvider storage={() => storage}>
        <Probe />
      </ThemeProvider>,
    );
    act(() => {
      scheme.set(true);
    });
    expect(root()).toEqual([true, "dark"]);

    act(() => {
      scheme.set(false);
      screen.getByRole("button").click();
    });
    expect(storage.getItem(THEME_KEY)).toBe("dark");
    expect(root()).toEqual([true, "dark"]);
  });

  it("refuses use outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useTheme())).toThrow("useTheme must be used inside <ThemeProvider>");
  });
});
