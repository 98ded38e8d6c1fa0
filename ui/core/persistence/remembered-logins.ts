import { credentialAccount, hostCredentials, type CredentialStore } from "./credentials";
import { browserLocalStorage, type LocalStorageLike } from "./key-value-store";
import { isRecord } from "../contract/is-record";

export const REMEMBERED_LOGINS_KEY = "vt.remembered-logins";
export const MAX_REMEMBERED_LOGINS = 5;

/** One recently used sign-in, most recent first in the list. */
export interface RememberedLogin {
  /** As typed, trimmed. */
  readonly email: string;
  /** A password for this e-mail is kept in the credential store. */
  readonly hasPassword: boolean;
}

/** An entry as stored; older versions kept the password itself in the list. */
interface StoredLogin extends RememberedLogin {
  readonly password?: string;
}

function sameEmail(a: string, b: string): boolean {
  return credentialAccount(a) === credentialAccount(b);
}

function readEntry(value: unknown): StoredLogin | null {
  if (!isRecord(value)) return null;
  const { email, hasPassword, password } = value;
  if (typeof email !== "string") return null;
  const legacyPassword = typeof password === "string" && password !== "" ? password : undefined;
  return legacyPassword !== undefined
    ? { email, hasPassword: true, password: legacyPassword }
    : { email, hasPassword: hasPassword === true };
}

/**
 * The e-mail addresses recently used to sign in, kept in local storage. A
 * remembered password never goes to local storage: it lives in the credential
 * store, and an entry from an older version that still holds one is moved
 * there at the next write.
 */
export class RememberedLogins {
  constructor(
    private readonly storage: () => LocalStorageLike | null = browserLocalStorage,
    private readonly credentials: CredentialStore = hostCredentials,
  ) {}

  list(): RememberedLogin[] {
    return this.read().map(({ email, hasPassword }) => ({ email, hasPassword }));
  }

  find(email: string): RememberedLogin | undefined {
    return this.list().find((entry) => sameEmail(entry.email, email));
  }

  /** The remembered password for the e-mail, or null. */
  async password(email: string): Promise<string | null> {
    const entry = this.read().find((candidate) => sameEmail(candidate.email, email));
    if (!entry?.hasPassword) return null;
    return entry.password ?? (await this.credentials.get(entry.email));
  }

  /** Puts the e-mail first; its password is kept only when `keepPassword` is set. */
  async remember(email: string, password: string, keepPassword: boolean): Promise<void> {
    const trimmed = email.trim();
    const others = this.read().filter((entry) => !sameEmail(entry.email, trimmed));
    const stored = keepPassword && password !== "" ? await this.credentials.set(trimmed, password) : false;
    if (!stored) await this.credentials.delete(trimmed);
    const entries = [{ email: trimmed, hasPassword: stored }, ...others];
    await this.write(entries.slice(0, MAX_REMEMBERED_LOGINS), entries.slice(MAX_REMEMBERED_LOGINS));
  }

  async forget(email: string): Promise<void> {
    const entries = this.read();
    const kept = entries.filter((entry) => !sameEmail(entry.email, email));
    await this.credentials.delete(email.trim());
    await this.write(kept, []);
  }

  private read(): StoredLogin[] {
    try {
      const text = this.storage()?.getItem(REMEMBERED_LOGINS_KEY);
      if (text === null || text === undefined) return [];
      const parsed = JSON.parse(text) as unknown;
      if (!Array.isArray(parsed)) return [];
      return parsed
        .map(readEntry)
        .filter((entry): entry is StoredLogin => entry !== null)
        .slice(0, MAX_REMEMBERED_LOGINS);
    } catch {
      return [];
    }
  }

  /** Writes the list without any password, moving passwords of older entries to the credential store. */
  private async write(entries: readonly StoredLogin[], dropped: readonly StoredLogin[]): Promise<void> {
    const written: RememberedLogin[] = [];
    for (const entry of entries) {
      const hasPassword =
        entry.password === undefined ? entry.hasPassword : await this.credentials.set(entry.email, entry.password);
      written.push({ email: entry.email, hasPassword });
    }
    for (const entry of dropped) {
      if (entry.hasPassword && !entries.some((kept) => sameEmail(kept.email, entry.email))) {
        await this.credentials.delete(entry.email);
      }
    }
    try {
      this.storage()?.setItem(REMEMBERED_LOGINS_KEY, JSON.stringify(written));
    } catch {
      // Remembering sign-ins is a convenience; a failed write is ignored.
    }
  }
}

/** The remembered sign-ins of the running UI. */
export const rememberedLogins = new RememberedLogins();
