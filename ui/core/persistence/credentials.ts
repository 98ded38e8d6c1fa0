import { invokeHost, isInsideHost } from "../host/bridge";

/** The service name under which the operating system's credential store keeps remembered passwords. */
export const CREDENTIAL_SERVICE = "com.veltrane.desktop";

/** Passwords in the operating system's protected credential store, keyed by e-mail. */
export interface CredentialStore {
  /** The remembered password, or null (also when the store cannot be reached). */
  get(email: string): Promise<string | null>;
  /** True when the password is now remembered. */
  set(email: string, password: string): Promise<boolean>;
  delete(email: string): Promise<void>;
}

export function credentialAccount(email: string): string {
  return email.trim().toLowerCase();
}

/**
 * The host's credential commands. Outside the desktop host there is no
 * protected store, so no password is remembered there.
 */
export const hostCredentials: CredentialStore = {
  async get(email) {
    if (!isInsideHost()) return null;
    try {
      const secret = await invokeHost("plugin:credentials|get", {
        service: CREDENTIAL_SERVICE,
        account: credentialAccount(email),
      });
      return typeof secret === "string" ? secret : null;
    } catch (error) {
      console.warn("Reading a remembered password failed", error);
      return null;
    }
  },
  async set(email, password) {
    if (!isInsideHost()) return false;
    try {
      await invokeHost("plugin:credentials|set", {
        service: CREDENTIAL_SERVICE,
        account: credentialAccount(email),
        secret: password,
      });
      return true;
    } catch (error) {
      console.warn("Remembering a password failed", error);
      return false;
    }
  },
  async delete(email) {
    if (!isInsideHost()) return;
    try {
      await invokeHost("plugin:credentials|delete", { service: CREDENTIAL_SERVICE, account: credentialAccount(email) });
    } catch (error) {
      console.warn("Forgetting a remembered password failed", error);
    }
  },
};
