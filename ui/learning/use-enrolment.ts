import type { QueryKey } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { ApiError } from "../core/api/api-error";
import { useServerMutation } from "../core/query/use-server-mutation";
import { toast } from "../core/ui/toast";
import { enrol, type EnrolTarget } from "./catalog-calls";

/** An enrolment and where the learner goes once it is held. */
export interface EnrolRequest extends EnrolTarget {
  /** A path inside the player. */
  readonly destination: string;
  readonly success: string;
}

interface EnrolOutcome {
  /** The server answered 422: the learner held it already. */
  readonly alreadyHeld: boolean;
}

async function enrolOnce(target: EnrolTarget): Promise<EnrolOutcome> {
  try {
    await enrol(target);
    return { alreadyHeld: false };
  } catch (error) {
    if (error instanceof ApiError && error.statusCode === 422) return { alreadyHeld: true };
    throw error;
  }
}

/**
 * Enrols the learner and leads into the player. An answer of 422 means the learner holds
 * it already: the same as success, without the toast. Other failures toast `failure`.
 */
export function useEnrolment(failure: string, invalidates: readonly QueryKey[]) {
  const navigate = useNavigate();
  return useServerMutation<EnrolOutcome, EnrolRequest>({
    mutationFn: ({ courseId, resourceType, resourceId }) => enrolOnce({ courseId, resourceType, resourceId }),
    invalidates,
    failure,
    onSuccess: (outcome, request) => {
      if (!outcome.alreadyHeld) toast.success(request.success);
      void navigate(request.destination);
    },
  });
}
