import { ApiError } from "../core/api/api-error";

export const TEXTS = {
  suspendedAtSignIn: "Tài khoản của bạn đã bị tạm khoá. Vui lòng liên hệ quản trị viên.",
  wrongCredentials: "Email hoặc mật khẩu không đúng.",
  signInFailed: "Đăng nhập thất bại.",
  suspended: "Tài khoản của bạn đã bị tạm khoá.",
  wrongCode: "Mã xác thực không đúng hoặc đã hết hạn.",
  checkFailed: "Xác thực thất bại.",
  tooManyRequests: "Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút.",
  resendFailed: "Không gửi lại được mã.",
  emailTaken: "Email này đã được đăng ký.",
  registerFailed: "Đăng ký thất bại.",
  resetRequestFailed: "Không gửi được yêu cầu.",
  resetFailed: "Không đặt lại được mật khẩu.",
  resetExpired: "Phiên đặt lại đã hết hạn. Vui lòng thử lại.",
} as const;

/** What a failed sign-in step leads to: the approval screen, or a message for the form. */
export type SignInOutcome = { readonly kind: "awaiting-approval" } | { readonly kind: "message"; readonly text: string };

function isUnauthorized(error: unknown): error is ApiError {
  return error instanceof ApiError && error.statusCode === 401;
}

function awaitsApproval(error: unknown): boolean {
  return isUnauthorized(error) && error.message.includes("not yet approved");
}

/** The password step's failure. Other server messages are shown as they come. */
export function passwordStepFailure(error: unknown): SignInOutcome {
  if (awaitsApproval(error)) return { kind: "awaiting-approval" };
  if (isUnauthorized(error)) {
    return { kind: "message", text: error.message.includes("suspended") ? TEXTS.suspendedAtSignIn : TEXTS.wrongCredentials };
  }
  return { kind: "message", text: error instanceof ApiError ? error.message : TEXTS.signInFailed };
}

/** The sign-in code step's failure. */
export function signInCodeFailure(error: unknown): SignInOutcome {
  if (awaitsApproval(error)) return { kind: "awaiting-approval" };
  if (isUnauthorized(error)) return { kind: "message", text: TEXTS.suspended };
  return { kind: "message", text: error instanceof ApiError ? TEXTS.wrongCode : TEXTS.checkFailed };
}

/** A failed check of an e-mailed code (e-mail verification, password reset): 422 is a wrong or stale code. */
export function emailCodeFailure(error: unknown): string {
  if (!(error instanceof ApiError)) return TEXTS.checkFailed;
  return error.statusCode === 422 ? TEXTS.wrongCode : error.message;
}

/** A failed request for a new code. */
export function resendFailure(error: unknown): string {
  if (!(error instanceof ApiError)) return TEXTS.resendFailed;
  return error.statusCode === 429 ? TEXTS.tooManyRequests : error.message;
}

/** The server's message as it comes, else the screen's own fallback. */
export function messageOr(error: unknown, fallback: string): string {
  return error instanceof ApiError ? error.message : fallback;
}

/** A refused password change: 401 is a wrong current password (the token was renewed and the call sent again first). */
export function passwordChangeFailure(error: unknown): string {
  if (error instanceof ApiError) return error.statusCode === 401 ? "Mật khẩu hiện tại không đúng." : error.message;
  return "Không đổi được mật khẩu.";
}
