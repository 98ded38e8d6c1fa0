import type { QueryClient } from "@tanstack/react-query";
import { PersistQueryClientProvider, type Persister } from "@tanstack/react-query-persist-client";
import type { ReactNode } from "react";
import { CACHE_BUSTER, CACHE_MAX_AGE_MS } from "./cache-persister";

export interface QueryCacheProviderProps {
  readonly client: QueryClient;
  readonly persister: Persister;
  readonly children: ReactNode;
}

/**
 * Provides the query cache after restoring its persisted copy; queries wait in
 * a restoring state until then, and every later change is written back.
 */
export function QueryCacheProvider({ client, persister, children }: QueryCacheProviderProps) {
  return (
    <PersistQueryClientProvider
      client={client}
      persistOptions={{ persister, buster: CACHE_BUSTER, maxAge: CACHE_MAX_AGE_MS }}
    >
      {children}
    </PersistQueryClientProvider>
  );
}
