import { partialMatchKey, useIsFetching, useQueryClient, type QueryKey } from "@tanstack/react-query";
import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { Button } from "./button";
import { cn } from "./cn";
import { useMinimumSpin } from "./use-minimum-spin";

export const REFRESH_LABEL = "Tải lại";

export interface RefreshButtonProps {
  /** The queries to refetch; the button spins while any of them fetches. */
  readonly queryKeys?: readonly QueryKey[];
  /** A refresh of the page's own; the button spins until its promise settles. */
  readonly onRefresh?: () => unknown;
  readonly className?: string;
}

function useFetchingCount(queryKeys: readonly QueryKey[]): number {
  return useIsFetching({ predicate: (query) => queryKeys.some((key) => partialMatchKey(query.queryKey, key)) });
}

/** The page's "Tải lại" button: refetches, and spins for at least 600 ms after each click. */
export function RefreshButton({ queryKeys = [], onRefresh, className }: RefreshButtonProps) {
  const queryClient = useQueryClient();
  const fetching = useFetchingCount(queryKeys) > 0;
  const [running, setRunning] = useState(false);
  const { spinning, start } = useMinimumSpin(fetching || running);

  const refresh = () => {
    start();
    const work: Promise<unknown>[] = queryKeys.map((queryKey) => queryClient.refetchQueries({ queryKey }));
    if (onRefresh) work.push(Promise.resolve(onRefresh()));
    setRunning(true);
    void Promise.allSettled(work).then(() => {
      setRunning(false);
    });
  };

  return (
    <Button
      variant="outline"
      size="icon"
      aria-label={REFRESH_LABEL}
      title={REFRESH_LABEL}
      aria-busy={spinning}
      data-spinning={spinning}
      onClick={refresh}
      className={className}
    >
      <RefreshCw aria-hidden="true" className={cn(spinning && "animate-spin")} />
    </Button>
  );
}
