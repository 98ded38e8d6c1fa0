import { formatPrice } from "../format/numbers";
import { Badge } from "../ui/badge";
import { cn } from "../ui/cn";

/** A price: "Miễn phí" as a success badge, any other amount as bold text. */
export function PriceBadge({ priceVnd, className }: { readonly priceVnd: number | null | undefined; readonly className?: string }) {
  const price = priceVnd ?? 0;
  if (price <= 0) {
    return (
      <Badge tone="success" className={className}>
        {formatPrice(price)}
      </Badge>
    );
  }
  return <span className={cn("font-semibold text-slate-900 dark:text-slate-50", className)}>{formatPrice(price)}</span>;
}
