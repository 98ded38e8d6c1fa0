import { Construction } from "lucide-react";
import { EmptyState } from "../ui/empty-state";
import { PageFrame } from "../ui/page-frame";

export const PLACEHOLDER_TEXT = "Màn hình này chưa được xây dựng.";

/** Stands in for a screen whose feature is not built yet, naming it. */
export function PlaceholderPage({ name }: { readonly name: string }) {
  return (
    <PageFrame title={name}>
      <EmptyState icon={Construction} title={name} description={PLACEHOLDER_TEXT} />
    </PageFrame>
  );
}
