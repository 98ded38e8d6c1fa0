import type { AppContext } from './context';
import { issueCode, type CodePurpose } from './one-time-codes';
import type { UserRow } from './users';

const SUBJECTS: Record<CodePurpose, string> = {
  sign_in: 'Mã đăng nhập Veltrane',
  verify_email: 'Xác thực email Veltrane',
  password_reset: 'Mã đặt lại mật khẩu Veltrane',
};

const LINES: Record<CodePurpose, string> = {
  sign_in: 'Mã xác thực đăng nhập của bạn là',
  verify_email: 'Mã xác thực email của bạn là',
  password_reset: 'Mã đặt lại mật khẩu của bạn là',
};

/** Issues a code of `purpose` for the user and mails it. */
export function mailNewCode(ctx: AppContext, user: UserRow, purpose: CodePurpose): void {
  const code = issueCode(ctx, user.id, purpose);
  const minutes = Math.round(ctx.settings.otpTtlSec / 60);
  ctx.mailer.send({
    to: user.email,
    subject: SUBJECTS[purpose],
    body: `Xin chào ${user.full_name},\n\n${LINES[purpose]} ${code}. Mã có hiệu lực trong ${minutes} phút.\n`,
    kind: purpose,
    meta: { code },
  });
}
