import type { QueryClient } from "@tanstack/react-query";
import type { Persister } from "@tanstack/react-query-persist-client";
import { useState, type ReactNode } from "react";
import { defaultEventStream } from "./api/default-client";
import type { EventStream } from "./api/event-stream";
import { EventStreamProvider } from "./api/event-stream-context";
import { defaultCachePersister } from "./persistence/cache-persister";
import { QueryCacheProvider } from "./persistence/query-cache-provider";
import { createQueryClient } from "./persistence/query-client";
import { SessionProvider, type SessionProviderProps } from "./session/session-context";
import { ThemeProvider } from "./theme/theme-provider";

export interface CoreProvidersProps extends Omit<SessionProviderProps, "children"> {
  readonly children: ReactNode;
  readonly queryClient?: QueryClient;
  readonly persister?: Persister;
  readonly eventStream?: EventStream;
}

/**
 * The root providers of the UI, outermost first: theme, the query cache
 * restored from its store file, the event stream, and the session.
 */
export function CoreProviders({ children, queryClient, persister, eventStream, ...session }: CoreProvidersProps) {
  const [client] = useState(() => queryClient ?? createQueryClient());
  const [cachePersister] = useState(() => persister ?? defaultCachePersister());
  const [stream] = useState(() => eventStream ?? defaultEventStream());
  return (
    <ThemeProvider>
      <QueryCacheProvider client={client} persister={cachePersister}>
        <EventStreamProvider stream={stream}>
          <SessionProvider {...session}>{children}</SessionProvider>
        </EventStreamProvider>
      </QueryCacheProvider>
    </ThemeProvider>
  );
}
