import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { browserLocalStorage, type LocalStorageLike } from "../persistence/key-value-store";
import { DARK_SCHEME_QUERY, THEME_KEY, applyTheme, parseThemeChoice, resolveTheme, type ResolvedTheme, type ThemeChoice } from "./theme";

export interface ThemeContextValue {
  /** The stored choice. */
  readonly theme: ThemeChoice;
  readonly resolved: ResolvedTheme;
  readonly setTheme: (choice: ThemeChoice) => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

function darkSchemeQuery(): MediaQueryList | null {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia(DARK_SCHEME_QUERY)
    : null;
}

function subscribeToSystemScheme(onChange: () => void): () => void {
  const query = darkSchemeQuery();
  query?.addEventListener("change", onChange);
  return () => query?.removeEventListener("change", onChange);
}

function systemPrefersDark(): boolean {
  return darkSchemeQuery()?.matches ?? false;
}

function readChoice(storage: LocalStorageLike | null): ThemeChoice {
  try {
    return parseThemeChoice(storage?.getItem(THEME_KEY));
  } catch {
    return "system";
  }
}

export interface ThemeProviderProps {
  readonly children: ReactNode;
  /** Where the choice is kept; local storage by default. */
  readonly storage?: () => LocalStorageLike | null;
}

/** The colour theme: the stored choice, resolved against the system's preference and applied to the document. */
export function ThemeProvider({ children, storage = browserLocalStorage }: ThemeProviderProps) {
  const [theme, setChoice] = useState<ThemeChoice>(() => readChoice(storage()));
  const prefersDark = useSyncExternalStore(subscribeToSystemScheme, systemPrefersDark, () => false);
  const resolved = resolveTheme(theme, prefersDark);

  useLayoutEffect(() => {
    applyTheme(resolved);
  }, [resolved]);

  const setTheme = useCallback(
    (choice: ThemeChoice) => {
      try {
        storage()?.setItem(THEME_KEY, choice);
      } catch {
        // The choice still applies for this run.
      }
      setChoice(choice);
    },
    [storage],
  );

  const value = useMemo(() => ({ theme, resolved, setTheme }), [theme, resolved, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme must be used inside <ThemeProvider>");
  return value;
}
