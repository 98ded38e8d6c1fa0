import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import type { ItemEventBody, ItemId, LearnerLecture, LectureItem, LectureProgressBody } from "../core/contract";
import type { VideoProgress } from "../core/media";
import { useServerMutation } from "../core/query/use-server-mutation";
import { lectureProgressUpdate } from "./done-set";
import { progressRefreshKeys, reportVideoProgress, sendItemEvent, startLecture, updateLectureProgress } from "./progress-calls";

export const PROGRESS_SAVE_FAILED = "Không lưu được tiến độ.";

interface ProgressUpdate {
  readonly enrollmentId: string | null;
  readonly courseId: string;
  readonly lectureId: string;
  readonly body: LectureProgressBody;
}

export interface LectureProgressOptions {
  readonly courseId: string;
  /** The open lecture's data, once loaded. */
  readonly lecture: LearnerLecture | undefined;
  readonly doneSet: ReadonlySet<string>;
  readonly addDone: (id: string) => void;
}

/**
 * The study reports of the lecture page: the lecture start, items marked done with the
 * resulting lecture percent, video progress from each player, the document events and the
 * quiz completion.
 */
export function useLectureProgress({ courseId, lecture, doneSet, addDone }: LectureProgressOptions) {
  const queryClient = useQueryClient();
  const enrollmentId = lecture?.enrollment?.id ?? null;
  const lectureId = lecture?.lecture.id ?? null;

  useEffect(() => {
    if (enrollmentId === null || lectureId === null) return;
    startLecture(enrollmentId, lectureId).catch(() => undefined);
  }, [enrollmentId, lectureId]);

  const save = useServerMutation<unknown, ProgressUpdate>({
    mutationFn: async (update) => {
      if (update.enrollmentId === null) throw new Error("The lecture has no enrolment to save progress to");
      await updateLectureProgress(update.enrollmentId, update.lectureId, update.body);
    },
    invalidates: (_data, update) => progressRefreshKeys(update.courseId, update.lectureId),
    failure: PROGRESS_SAVE_FAILED,
  });

  const refresh = (forCourse: string, forLecture: string) => {
    for (const queryKey of progressRefreshKeys(forCourse, forLecture)) void queryClient.invalidateQueries({ queryKey });
  };

  const markDone = (id: ItemId | null): void => {
    if (!lecture || id === null) return;
    const key = String(id);
    addDone(key);
    const done = doneSet.has(key) ? doneSet.size : doneSet.size + 1;
    const body = lectureProgressUpdate(done, lecture.items.length, lecture.lecture);
    if (body) save.mutate({ enrollmentId, courseId, lectureId: lecture.lecture.id, body });
  };

  const itemEvent = (body: ItemEventBody) => {
    if (enrollmentId === null || lectureId === null) return;
    const forLecture = lectureId;
    sendItemEvent(enrollmentId, body).then(
      () => {
        refresh(courseId, forLecture);
      },
      () => undefined,
    );
  };

  // A player takes its callbacks when it starts; its completion reaches the page's latest state.
  const latestMarkDone = useRef(markDone);
  useEffect(() => {
    latestMarkDone.current = markDone;
  });

  // Documents count as opened once per media while the page is shown; quizzes once per lecture.
  const openedMedia = useRef(new Set<string>());
  const completedQuizzes = useRef(new Set<string>());

  return {
    markDone,

    /** The callbacks of one video player, bound to that player's item, media and enrolment. */
    videoProgress: (item: LectureItem): VideoProgress => {
      const mediaId = item.mediaId ?? "";
      const forEnrollment = enrollmentId;
      const forLecture = lectureId ?? "";
      return {
        startPositionSec: item.positionSec ?? 0,
        onProgress: (positionSec, watchedSec) => {
          if (forEnrollment === null || mediaId === "") return;
          reportVideoProgress(forEnrollment, { mediaId, positionSec, watchedSec }).then(
            (answer) => {
              if ((answer.completedItemIds?.length ?? 0) > 0) refresh(courseId, forLecture);
            },
            () => undefined,
          );
        },
        onCompleted: () => {
          latestMarkDone.current(item.id);
        },
      };
    },

    documentLoaded: (item: LectureItem) => {
      const mediaKey = `${lectureId ?? ""}|${item.mediaId ?? ""}`;
      if (openedMedia.current.has(mediaKey) || item.id === null) return;
      openedMedia.current.add(mediaKey);
      markDone(item.id);
      itemEvent({ lectureItemId: item.id, event: "opened" });
    },

    documentLastPage: (item: LectureItem) => {
      if (item.id === null) return;
      itemEvent({ lectureItemId: item.id, event: "last_page" });
    },

    quizCompleted: (item: LectureItem) => {
      if (lectureId === null || completedQuizzes.current.has(lectureId)) return;
      completedQuizzes.current.add(lectureId);
      markDone(item.id);
    },
  };
}
