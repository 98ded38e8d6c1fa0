import { PlaceholderPage } from "../core/shell/placeholder-page";

export function LecturePage() {
  return <PlaceholderPage name="Học" />;
}
