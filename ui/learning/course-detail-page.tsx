import { PlaceholderPage } from "../core/shell/placeholder-page";

export function CourseDetailPage() {
  return <PlaceholderPage name="Khoá học" />;
}
