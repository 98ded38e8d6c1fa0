import { BookOpen } from "lucide-react";
import { useState } from "react";
import { cn } from "../ui/cn";
import { serverImageUrl } from "./image-url";

export interface CourseThumbnailProps {
  /** As the server gave it; relative addresses are resolved against the API. */
  readonly url: string | null | undefined;
  /** Greyed, for a course the learner cannot open now. */
  readonly dimmed?: boolean;
  readonly className?: string;
}

/** A course's 16:9 image, loaded lazily; a tinted placeholder with a course icon when there is none or it fails. */
export function CourseThumbnail({ url, dimmed = false, className }: CourseThumbnailProps) {
  const source = serverImageUrl(url);
  const [failed, setFailed] = useState<string | null>(null);
  const showImage = source !== null && failed !== source;
  return (
    <div
      className={cn(
        "relative aspect-video w-full overflow-hidden bg-sky-50 dark:bg-slate-800",
        dimmed ? "opacity-60 grayscale" : "",
        className,
      )}
    >
      {showImage ? (
        <img
          src={source}
          alt=""
          loading="lazy"
          className="size-full object-cover"
          onError={() => {
            setFailed(source);
          }}
        />
      ) : (
        <div data-testid="thumbnail-placeholder" className="flex size-full items-center justify-center">
          <BookOpen aria-hidden="true" className="size-10 text-sky-700/60 dark:text-sky-300/60" />
        </div>
      )}
    </div>
  );
}
