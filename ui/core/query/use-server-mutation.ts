import { useMutation, useQueryClient, type QueryKey, type UseMutationResult } from "@tanstack/react-query";
import { toast } from "../ui/toast";
import { failureText, type FailureText } from "./error-text";

export interface ServerMutationOptions<Data, Variables> {
  readonly mutationFn: (variables: Variables) => Promise<Data>;
  /**
   * The keys whose queries the change makes stale. Each is invalidated by
   * prefix (`["courses"]` also reaches `["courses", "recent"]`); the mutation
   * stays pending until the shown queries have been fetched again.
   */
  readonly invalidates?: readonly QueryKey[] | ((data: Data, variables: Variables) => readonly QueryKey[]);
  /** The error toast's text (see `FailureText`); null when the screen shows the failure itself. */
  readonly failure: FailureText | null;
  /** A success toast, when the screen wants one. */
  readonly success?: string | ((data: Data, variables: Variables) => string);
  readonly onSuccess?: (data: Data, variables: Variables) => void;
  readonly onError?: (error: unknown, variables: Variables) => void;
}

/**
 * A change sent to the server, the way every screen does it: on success the
 * affected queries are invalidated and the success toast shown; on failure the
 * error toast shows the translated server message or the screen's fallback.
 */
export function useServerMutation<Data = unknown, Variables = void>(
  options: ServerMutationOptions<Data, Variables>,
): UseMutationResult<Data, unknown, Variables> {
  const queryClient = useQueryClient();
  const { mutationFn, invalidates = [], failure, success, onSuccess, onError } = options;
  return useMutation<Data, unknown, Variables>({
    mutationFn,
    onSuccess: async (data, variables) => {
      const keys = typeof invalidates === "function" ? invalidates(data, variables) : invalidates;
      const refetched = Promise.all(keys.map((queryKey) => queryClient.invalidateQueries({ queryKey })));
      if (success !== undefined) toast.success(typeof success === "function" ? success(data, variables) : success);
      onSuccess?.(data, variables);
      await refetched;
    },
    onError: (error, variables) => {
      if (failure !== null) toast.error(failureText(error, failure));
      onError?.(error, variables);
    },
  });
}
