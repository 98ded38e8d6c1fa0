/** The colour roles the screens use, each as its Tailwind colour in the light and the dark theme. */
export interface ColourToken {
  readonly name: string;
  readonly use: string;
  /** Background classes showing the colour, for swatches. */
  readonly light: string;
  readonly dark: string;
}

export const COLOUR_TOKENS: readonly ColourToken[] = [
  { name: "surface", use: "Nền trang", light: "bg-white", dark: "bg-slate-950" },
  { name: "surface-muted", use: "Thanh điều hướng, đầu bảng", light: "bg-slate-50", dark: "bg-slate-900" },
  { name: "border", use: "Viền, đường kẻ", light: "bg-slate-200", dark: "bg-slate-800" },
  { name: "text", use: "Chữ chính", light: "bg-slate-900", dark: "bg-slate-50" },
  { name: "text-muted", use: "Chữ phụ", light: "bg-slate-600", dark: "bg-slate-300" },
  { name: "primary", use: "Nút chính, liên kết", light: "bg-sky-700", dark: "bg-sky-600" },
  { name: "primary-soft", use: "Mục đang chọn", light: "bg-sky-100", dark: "bg-sky-950" },
  { name: "danger", use: "Thao tác xoá, lỗi", light: "bg-red-700", dark: "bg-red-600" },
  { name: "success", use: "Thành công", light: "bg-emerald-100", dark: "bg-emerald-950" },
  { name: "warning", use: "Cảnh báo", light: "bg-amber-100", dark: "bg-amber-900" },
];

export const TYPE_SCALE: readonly { readonly name: string; readonly className: string }[] = [
  { name: "3xl", className: "text-3xl font-semibold tracking-tight" },
  { name: "2xl · tiêu đề trang", className: "text-2xl font-semibold tracking-tight" },
  { name: "lg · tiêu đề hộp thoại", className: "text-lg font-semibold" },
  { name: "base", className: "text-base" },
  { name: "sm · nội dung", className: "text-sm" },
  { name: "xs · chú thích", className: "text-xs" },
];

export const RADII: readonly { readonly name: string; readonly className: string }[] = [
  { name: "rounded", className: "rounded" },
  { name: "rounded-md · nút, ô nhập", className: "rounded-md" },
  { name: "rounded-lg · thẻ, hộp thoại", className: "rounded-lg" },
  { name: "rounded-full · ảnh đại diện, nhãn", className: "rounded-full" },
];
