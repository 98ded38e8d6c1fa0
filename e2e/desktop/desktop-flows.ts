// Steps the window tests share: waiting for a state, and signing in through the screens.
import type { DesktopSession } from "./webdriver.ts";

/** Polls `probe` until it gives a value (errors count as not yet), up to 30 s. */
export async function waitFor<T>(
  probe: () => T | null | undefined | false | Promise<T | null | undefined | false>,
  what: string,
): Promise<T> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    const value = await Promise.resolve()
      .then(probe)
      .catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Signs in with the password and the mailed code, as a user does; ends on the home page. */
export async function signIn(
  window: DesktopSession,
  account: { email: string; password: string; remember?: boolean },
  apiPort: number,
): Promise<void> {
  await window.navigate("app://localhost/index.html#/login");
  await window.fill('input[autocomplete="username"]', account.email);
  await window.fill('input[autocomplete="current-password"]', account.password);
  if (account.remember) await window.click('input[type="checkbox"]');
  await window.click('button[type="submit"]');

  await waitFor(async () => (await window.url()).includes("verify"), "the code page");
  const outbox = (await (
    await fetch(`http://127.0.0.1:${apiPort}/api/v1/dev/outbox?to=${encodeURIComponent(account.email)}`)
  ).json()) as { data: { body: string }[] };
  const code = /\b(\d{6})\b/.exec(outbox.data[0]?.body ?? "")?.[1];
  if (!code) throw new Error("no sign-in code was mailed");
  await window.fill('input[autocomplete="one-time-code"]', code); // as when the code is autofilled
  await waitFor(async () => (await window.url()).endsWith("#/"), "the home page");
}
