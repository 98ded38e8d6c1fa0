import { PlaceholderPage } from "../core/shell/placeholder-page";

export function RedeemPage() {
  return <PlaceholderPage name="Nhập mã truy cập" />;
}
