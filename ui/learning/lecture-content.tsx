import { useQuery } from "@tanstack/react-query";
import { FileText } from "lucide-react";
import { useEffect } from "react";
import type { LectureItem, LockReason } from "../core/contract";
import { lockText } from "../core/learning/lock-text";
import { QuizAccessPanel } from "../core/learning/quiz-access-panel";
import { lectureQuizAccessQuery, useQuizRequest } from "../core/learning/quiz-access-calls";
import { serverImageUrl } from "../core/learning/image-url";
import { fileUrlQuery, MediaPlayer, PdfDocument, playbackQuery } from "../core/media";
import { resolveServerUrl } from "../core/api/default-client";
import { QueryContent } from "../core/query/query-content";
import { EmptyState } from "../core/ui/empty-state";
import { itemDisplayName } from "./item-display";
import type { useLectureProgress } from "./lecture-progress";
import { LockBlock } from "./lock-block";
import { isItemOpen } from "./outline";

export const VIDEO_FAILED = "Không phát được video.";
export const DOCUMENT_FAILED = "Không mở được tài liệu.";

type Progress = ReturnType<typeof useLectureProgress>;

export interface LectureContentProps {
  readonly lectureId: string;
  readonly item: LectureItem | null;
  readonly progress: Progress;
  readonly onGoToReason: (reason: LockReason) => void;
}

function VideoItem({ item, mediaId, progress }: { readonly item: LectureItem; readonly mediaId: string; readonly progress: Progress }) {
  const playback = useQuery(playbackQuery(mediaId));
  return (
    <QueryContent query={playback} failure={VIDEO_FAILED} skeletonRows={3}>
      {(data) => (
        <MediaPlayer
          playback={data}
          poster={serverImageUrl(item.mediaThumbnailUrl)}
          tracking={{ mediaId }}
          progress={progress.videoProgress(item)}
          className="aspect-video w-full overflow-hidden rounded-lg bg-black"
        />
      )}
    </QueryContent>
  );
}

function DocumentItem({ item, mediaId, progress }: { readonly item: LectureItem; readonly mediaId: string; readonly progress: Progress }) {
  const file = useQuery(fileUrlQuery(mediaId));
  const title = item.title?.trim() || item.mediaFileName || "Slide bài giảng";
  return (
    <div className="flex flex-col gap-2">
      <p className="flex items-center gap-2 text-sm font-medium text-slate-800 dark:text-slate-100">
        <FileText aria-hidden="true" className="size-4 text-sky-700 dark:text-sky-400" />
        {title}
      </p>
      <QueryContent query={file} failure={DOCUMENT_FAILED} skeletonRows={3}>
        {(data) => (
          <PdfDocument
            url={resolveServerUrl(data.url)}
            size={data.sizeBytes}
            onLoad={() => {
              progress.documentLoaded(item);
            }}
            onLastPage={() => {
              progress.documentLastPage(item);
            }}
            className="w-full"
          />
        )}
      </QueryContent>
    </div>
  );
}

function QuizItem({ item, lectureId, progress }: { readonly item: LectureItem; readonly lectureId: string; readonly progress: Progress }) {
  const access = useQuery(lectureQuizAccessQuery(lectureId));
  const request = useQuizRequest(lectureId);
  const completed = access.data?.status === "completed";
  const { quizCompleted } = progress;
  useEffect(() => {
    if (completed) quizCompleted(item);
  }, [completed, item, quizCompleted]);
  return <QuizAccessPanel title={item.title?.trim() || item.quizTitle} query={access} lock={item.lock} request={request} />;
}

/** The content area of the lecture page: the selected item's player, document, quiz panel or lock. */
export function LectureContent({ lectureId, item, progress, onGoToReason }: LectureContentProps) {
  if (!item) {
    return <EmptyState title="Bài giảng chưa có nội dung" description="Giáo viên chưa thêm video hay slide cho bài giảng này." />;
  }
  if (!isItemOpen(item)) {
    const reason = item.lock?.reason ?? null;
    return (
      <LockBlock
        title={itemDisplayName(item)}
        text={`Nội dung này chưa mở. ${lockText(reason)}`}
        onGo={
          reason
            ? () => {
                onGoToReason(reason);
              }
            : undefined
        }
      />
    );
  }
  if (item.itemType === "quiz") return <QuizItem item={item} lectureId={lectureId} progress={progress} />;
  if (item.itemType === "video" && item.mediaId) return <VideoItem item={item} mediaId={item.mediaId} progress={progress} />;
  if (item.itemType === "document" && item.mediaId) return <DocumentItem item={item} mediaId={item.mediaId} progress={progress} />;
  return <EmptyState title="Nội dung này chưa sẵn sàng" />;
}
