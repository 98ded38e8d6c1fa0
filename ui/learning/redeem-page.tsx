import { UnderConstructionPage } from "../core/shell/under-construction-page";

/** Access codes are not read by this client yet. */
export function RedeemPage() {
  return <UnderConstructionPage title="Nhập mã truy cập" phase="Phase 3 (backend v2)" />;
}
