export { guestAuthRoutes, openAuthRoutes, accountRoutes, type AuthRoute } from "./routes";
export { AuthLayout, type AuthLayoutProps } from "./auth-layout";
export { AuthServicesProvider, useAuthServices, type AuthServices } from "./auth-services";
// Shared with the account screens (linked-student switch, student profile) through the lead's wiring.
export { deviceInfo, lookupLocation, type DeviceInfo } from "../core/device/device-info";
export { OtpInput, type OtpInputProps } from "./otp-input";
export { ResendCodeButton, type ResendCodeButtonProps } from "./resend-code-button";
export { useViewAsStudent } from "./use-view-as-student";
