import { QueryClient } from "@tanstack/react-query";

export const QUERY_STALE_TIME_MS = 5 * 60 * 1000;
export const QUERY_GC_TIME_MS = 24 * 60 * 60 * 1000;

/** The UI's query cache: fresh for five minutes, kept for a day, one retry, mutations never retried. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: QUERY_STALE_TIME_MS, gcTime: QUERY_GC_TIME_MS, retry: 1 },
      mutations: { retry: false },
    },
  });
}
