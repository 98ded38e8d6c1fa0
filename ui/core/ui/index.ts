export { cn } from "./cn";
export { cx } from "./cx";
export { Button, buttonVariants, type ButtonProps } from "./button";
export { Badge, badgeVariants, type BadgeProps } from "./badge";
export { Spinner, CenteredSpinner } from "./spinner";
export { Avatar, type AvatarProps } from "./avatar";
export { initialsOf } from "./initials";
export { PageFrame, PageHeader, type PageFrameProps, type PageHeaderProps, type PageWidth, type BackLink } from "./page-frame";
export { RefreshButton, REFRESH_LABEL, type RefreshButtonProps } from "./refresh-button";
export { MINIMUM_SPIN_MS, useMinimumSpin } from "./use-minimum-spin";
export { ErrorBlock, DEFAULT_ERROR_TITLE, RETRY_LABEL, type ErrorBlockProps } from "./error-block";
export { EmptyState, type EmptyStateProps } from "./empty-state";
export { LoadingSkeleton, SkeletonBar, LOADING_LABEL } from "./loading-skeleton";
export { DataTable, TABLE_PLACEHOLDER_ROWS, type DataTableColumn, type DataTableProps } from "./data-table";
export {
  ConfirmDialog,
  CANCEL_LABEL,
  REASON_LABEL,
  REASON_PLACEHOLDER,
  REASON_REQUIRED,
  type ConfirmDialogProps,
  type ConfirmDialogAction,
} from "./confirm-dialog";
export { Pager, NEXT_LABEL, PREVIOUS_LABEL, type PagerProps } from "./pager";
export { DetailsDialog, EMPTY_VALUE, type DetailsDialogProps, type DetailsField } from "./details-dialog";
export { Sheet, type SheetProps } from "./sheet";
export { AppToaster } from "./toasts";
export { toast, replaceToastSink, type ToastAction, type ToastId, type ToastKind, type ToastOptions, type ToastSink } from "./toast";
export { CLIENT_PAGE_SIZE, paginate, type PageSlice } from "./paginate";
export { useClientList, type ClientList, type ClientListOptions } from "./use-client-list";
export { LOOKUP_DELAY_MS, SEARCH_DELAY_MS, useDebouncedValue } from "./use-debounced-value";
export { LEAVE_CONFIRM, LEAVE_DESCRIPTION, LEAVE_TITLE, useUnsavedChangesGuard } from "./use-unsaved-changes-guard";
export { COLOUR_TOKENS, RADII, TYPE_SCALE, type ColourToken } from "./tokens";
