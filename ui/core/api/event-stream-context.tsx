import { createContext, useContext, useEffect, useRef, type ReactNode } from "react";
import type { EventStream, ServerEventHandler } from "./event-stream";

const EventStreamContext = createContext<EventStream | null>(null);

/** Provides the UI's event stream and starts it following the session. */
export function EventStreamProvider({ stream, children }: { stream: EventStream; children: ReactNode }) {
  useEffect(() => {
    stream.start();
  }, [stream]);
  return <EventStreamContext.Provider value={stream}>{children}</EventStreamContext.Provider>;
}

export function useEventStream(): EventStream {
  const stream = useContext(EventStreamContext);
  if (!stream) throw new Error("useEventStream must be used inside <EventStreamProvider>");
  return stream;
}

/** Calls the latest `handler` for every event of that name while the component is mounted. */
export function useServerEvent(name: string, handler: ServerEventHandler): void {
  const stream = useEventStream();
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(
    () =>
      stream.subscribe(name, (data) => {
        latest.current(data);
      }),
    [stream, name],
  );
}
