import { createContext, useContext, type ReactNode } from "react";
import { rememberedLogins, type RememberedLogins } from "../core/persistence";
import { deviceInfo, type DeviceInfo } from "../core/device/device-info";

/** What the signed-out screens work with besides the server: the running UI's, or doubles in tests. */
export interface AuthServices {
  readonly rememberedLogins: Pick<RememberedLogins, "list" | "password" | "remember" | "forget">;
  readonly deviceInfo: () => Promise<DeviceInfo>;
}

const runningUi: AuthServices = {
  rememberedLogins,
  deviceInfo: () => deviceInfo(),
};

const AuthServicesContext = createContext<AuthServices>(runningUi);

export function AuthServicesProvider({ services, children }: { readonly services: AuthServices; readonly children: ReactNode }) {
  return <AuthServicesContext.Provider value={services}>{children}</AuthServicesContext.Provider>;
}

export function useAuthServices(): AuthServices {
  return useContext(AuthServicesContext);
}
