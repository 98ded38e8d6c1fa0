import { apiRequest } from "../core/api";
import { isRecord } from "../core/contract";
import { parseSession, type Session } from "../core/session";
import type { DeviceInfo } from "../core/device/device-info";

// Signed-out calls carry an explicit empty token: no Authorization header, no renewal, no context retry.
const SIGNED_OUT = { method: "POST", token: "" } as const;

function member(answer: unknown, name: string): unknown {
  return isRecord(answer) ? answer[name] : undefined;
}

export interface Credentials {
  readonly email: string;
  readonly password: string;
}

/** Password step; gives `nextStep` ("verify-email" when the e-mail is not verified yet). */
export async function sendPasswordStep(credentials: Credentials, device: DeviceInfo): Promise<string | null> {
  const answer = await apiRequest("/auth/sessions", { ...SIGNED_OUT, body: { ...credentials, ...device } });
  const nextStep = member(answer, "nextStep");
  return typeof nextStep === "string" ? nextStep : null;
}

/** Code step; gives the new session. */
export async function sendSignInCode(email: string, otp: string, device: DeviceInfo): Promise<Session> {
  const answer = await apiRequest("/auth/sessions/verify-otp", { ...SIGNED_OUT, body: { email, otp, ...device } });
  const session = parseSession(answer);
  if (!session) throw new Error("The server answered the code step without a session");
  return session;
}

export async function requestSignInCode(email: string): Promise<void> {
  await apiRequest("/auth/sessions/resend-otp", { ...SIGNED_OUT, body: { email } });
}

export interface Registration {
  readonly fullName: string;
  readonly email: string;
  readonly password: string;
  readonly dob?: string;
  readonly occupation?: string;
  readonly institution?: string;
}

export async function register(registration: Registration): Promise<void> {
  await apiRequest("/auth/users", { ...SIGNED_OUT, body: registration });
}

/** Gives the account's status after the verification. */
export async function verifyEmail(email: string, otp: string): Promise<string | null> {
  const status = member(await apiRequest("/auth/users/verify-email", { ...SIGNED_OUT, body: { email, otp } }), "status");
  return typeof status === "string" ? status : null;
}

export async function requestVerificationCode(email: string): Promise<void> {
  await apiRequest("/auth/users/resend-verification", { ...SIGNED_OUT, body: { email } });
}

export async function requestResetCode(email: string): Promise<void> {
  await apiRequest("/auth/password/forgot", { ...SIGNED_OUT, body: { email } });
}

/** Gives the reset token that allows choosing the new password. */
export async function verifyResetCode(email: string, otp: string): Promise<string> {
  const token = member(await apiRequest("/auth/password/reset/verify", { ...SIGNED_OUT, body: { email, otp } }), "resetToken");
  if (typeof token !== "string" || token === "") throw new Error("The server answered without a reset token");
  return token;
}

export async function setNewPassword(email: string, resetToken: string, newPassword: string): Promise<void> {
  await apiRequest("/auth/password/reset", { ...SIGNED_OUT, body: { email, resetToken, newPassword } });
}
