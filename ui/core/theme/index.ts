export { ThemeProvider, useTheme, type ThemeContextValue } from "./theme-provider";
export { THEME_KEY, parseThemeChoice, resolveTheme, type ResolvedTheme, type ThemeChoice } from "./theme";
