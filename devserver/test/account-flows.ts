import { sessionAnswerSchema, type SessionAnswer } from '../../ui/core/contract';
import { latestSignInCode, mailTo, passwordStep, verifyCode, type TestServer } from './helpers';

/** The code of the newest mail of `kind` (verify_email, password_reset…) to `email`. */
export async function latestCodeOfKind(server: TestServer, email: string, kind: string): Promise<string> {
  const code = (await mailTo(server, email)).find((m) => m.kind === kind)?.meta?.code;
  if (!code) throw new Error(`no ${kind} code mailed to ${email}`);
  return code;
}

/** Both sign-in steps with the given password. */
export async function signInWith(server: TestServer, email: string, password: string): Promise<SessionAnswer> {
  const first = await passwordStep(server, email, password);
  if (first.status !== 200) throw new Error(`password step for ${email}: ${first.status} ${first.body.message}`);
  const second = await verifyCode(server, email, await latestSignInCode(server, email));
  if (second.status !== 200) throw new Error(`code step for ${email}: ${second.status} ${second.body.message}`);
  return sessionAnswerSchema.parse(second.body.data);
}
