import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorBlock } from "../ui/error-block";

export const PAGE_FAILED_TEXT = "Không tải được nội dung trang này.";

interface PageErrorBoundaryProps {
  readonly children: ReactNode;
  /** The failure is forgotten whenever this changes (the path). */
  readonly resetKey: string;
}

interface PageErrorBoundaryState {
  readonly error: Error | null;
  readonly resetKey: string;
}

function messageOf(error: Error): string {
  return error.message.trim() === "" ? PAGE_FAILED_TEXT : error.message;
}

/** A page that fails while rendering shows the error block, and "Thử lại" renders it again. */
export class PageErrorBoundary extends Component<PageErrorBoundaryProps, PageErrorBoundaryState> {
  override state: PageErrorBoundaryState = { error: null, resetKey: this.props.resetKey };

  static getDerivedStateFromError(thrown: unknown): Partial<PageErrorBoundaryState> {
    return { error: thrown instanceof Error ? thrown : new Error(PAGE_FAILED_TEXT) };
  }

  static getDerivedStateFromProps(
    props: PageErrorBoundaryProps,
    state: PageErrorBoundaryState,
  ): Partial<PageErrorBoundaryState> | null {
    return props.resetKey === state.resetKey ? null : { error: null, resetKey: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("A page failed while rendering", error, info.componentStack);
  }

  override render(): ReactNode {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="mx-auto w-full max-w-3xl p-4 md:p-6">
        <ErrorBlock
          message={messageOf(error)}
          onRetry={() => {
            this.setState({ error: null });
          }}
        />
      </div>
    );
  }
}
