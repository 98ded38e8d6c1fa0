import { PlaceholderPage } from "../core/shell/placeholder-page";

export function CourseListPage() {
  return <PlaceholderPage name="Khoá học" />;
}
