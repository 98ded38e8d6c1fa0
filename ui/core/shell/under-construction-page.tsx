import { Construction } from "lucide-react";
import { EmptyState } from "../ui/empty-state";
import { PageFrame } from "../ui/page-frame";

export const UNDER_CONSTRUCTION_TITLE = "Đang được xây dựng";

/** A screen that a later phase of the platform completes: its heading and when it arrives. */
export function UnderConstructionPage({ title, phase }: { readonly title: string; readonly phase: string }) {
  return (
    <PageFrame title={title}>
      <EmptyState icon={Construction} title={UNDER_CONSTRUCTION_TITLE} description={`Màn hình này sẽ hoàn thiện ở ${phase}.`} />
    </PageFrame>
  );
}
