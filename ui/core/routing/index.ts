export { BlockingHistory, type BlockPredicate, type BlockedMove } from "./blocking-history";
export { AppRouter } from "./app-router";
export { useNavigationBlocker, type NavigationBlocker } from "./use-navigation-blocker";
