export { failureText, type FailureText } from "./error-text";
export { queryView, type QueryState, type QueryViewProps } from "./query-view";
export { QueryContent, type QueryContentProps } from "./query-content";
export { useServerMutation, type ServerMutationOptions } from "./use-server-mutation";
