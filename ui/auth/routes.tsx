import type { ReactElement } from "react";
import { lazyPage } from "../core/shell/lazy-page";

// Each screen's code loads when it is first shown.
const SignInPage = lazyPage(async () => (await import("./sign-in-page")).SignInPage);
const VerifyLoginPage = lazyPage(async () => (await import("./verify-login-page")).VerifyLoginPage);
const RegisterPage = lazyPage(async () => (await import("./register-page")).RegisterPage);
const VerifyEmailPage = lazyPage(async () => (await import("./verify-email-page")).VerifyEmailPage);
const ForgotPasswordPage = lazyPage(async () => (await import("./forgot-password-page")).ForgotPasswordPage);
const PendingApprovalPage = lazyPage(async () => (await import("./pending-approval-page")).PendingApprovalPage);
const AccountPage = lazyPage(async () => (await import("./account-page")).AccountPage);
/** On the staff home pages; loaded with them, not with the first screen. */
export const LinkedStudentCard = lazyPage(async () => (await import("./linked-student-card")).LinkedStudentCard);

export interface AuthRoute {
  readonly path: string;
  /** A lazily loaded page: the router puts it inside `PageSuspense`. */
  readonly element: ReactElement;
}

/** The screens for signed-out users only; the router puts them behind its guest guard. */
export const guestAuthRoutes: readonly AuthRoute[] = [
  { path: "/login", element: <SignInPage /> },
  { path: "/verify-login", element: <VerifyLoginPage /> },
  { path: "/register", element: <RegisterPage /> },
  { path: "/verify-email", element: <VerifyEmailPage /> },
  { path: "/forgot-password", element: <ForgotPasswordPage /> },
];

/** Open to everyone, signed in or not. */
export const openAuthRoutes: readonly AuthRoute[] = [{ path: "/pending-approval", element: <PendingApprovalPage /> }];

/** Shell pages of every signed-in user, relative to the shell's root. */
export const accountRoutes: readonly AuthRoute[] = [{ path: "account", element: <AccountPage /> }];
