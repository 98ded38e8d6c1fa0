import { PlaceholderPage } from "../core/shell/placeholder-page";

export function CoursePage() {
  return <PlaceholderPage name="Học" />;
}
