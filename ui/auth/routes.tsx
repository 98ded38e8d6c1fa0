import type { ReactElement } from "react";
import { ForgotPasswordPage } from "./forgot-password-page";
import { PendingApprovalPage } from "./pending-approval-page";
import { RegisterPage } from "./register-page";
import { SignInPage } from "./sign-in-page";
import { VerifyEmailPage } from "./verify-email-page";
import { VerifyLoginPage } from "./verify-login-page";

export interface AuthRoute {
  readonly path: string;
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
