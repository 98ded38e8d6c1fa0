import { describe, expect, it } from "vitest";
import { isNavigationToggleKey, readSidebarExpanded, sidebarCookie } from "./sidebar-state";

describe("the side navigation's cookie", () => {
  it.each([
    ["", true],
    ["sidebar_state=false", false],
    ["theme=dark; sidebar_state=true", true],
    ["other_sidebar_state=false; sidebar_state=false", false],
    ["sidebar_state=garbage", true],
  ])("reads %j as expanded: %s", (cookies, expanded) => {
    expect(readSidebarExpanded(cookies)).toBe(expanded);
  });

  it("is remembered for seven days on every path", () => {
    expect(sidebarCookie(false)).toMatch(/^sidebar_state=false; path=\/; max-age=604800/);
  });

  it.each([
    [{ key: "b", ctrlKey: true, metaKey: false, altKey: false, shiftKey: false }, true],
    [{ key: "B", ctrlKey: false, metaKey: true, altKey: false, shiftKey: false }, true],
    [{ key: "b", ctrlKey: false, metaKey: false, altKey: false, shiftKey: false }, false],
    [{ key: "b", ctrlKey: true, metaKey: false, altKey: false, shiftKey: true }, false],
    [{ key: "n", ctrlKey: true, metaKey: false, altKey: false, shiftKey: false }, false],
  ])("treats %o as the toggle: %s", (event, toggles) => {
    expect(isNavigationToggleKey(event)).toBe(toggles);
  });
});
