import { PlaceholderPage } from "../core/shell/placeholder-page";

export function LecturePreviewPage() {
  return <PlaceholderPage name="Bài giảng" />;
}
