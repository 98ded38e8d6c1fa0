import { GraduationCap } from "lucide-react";
import { useServerMutation } from "../core/query";
import { useSession } from "../core/session";
import { Button } from "../core/ui/button";
import { createLinkedStudent } from "./account-calls";

/** The staff home pages' card about the staff member's own student account. */
export function LinkedStudentCard() {
  const { profile, refreshProfile } = useSession();
  const create = useServerMutation({
    mutationFn: async () => {
      await createLinkedStudent();
      await refreshProfile();
    },
    failure: "Không đăng ký được tài khoản học viên.",
    success: "Đã đăng ký tài khoản học viên.",
  });
  const linked = profile?.linkedStudent;

  return (
    <section
      aria-labelledby="linked-student-title"
      className="mt-6 grid gap-3 rounded-lg border border-slate-200 p-5 dark:border-slate-800"
    >
      <h2 id="linked-student-title" className="flex items-center gap-2 text-lg font-semibold">
        <GraduationCap aria-hidden="true" className="size-5 text-sky-700 dark:text-sky-300" />
        Tài khoản học viên của bạn
      </h2>
      {linked ? (
        <>
          <p className="text-sm text-slate-700 dark:text-slate-200">
            Dùng "Xem như học viên" ở góc trên để vào khoá học, làm bài thi và gửi yêu cầu bằng tài khoản này.
          </p>
          <p className="text-sm">
            <span className="font-medium">{linked.email}</span>{" "}
            <span className="text-slate-600 dark:text-slate-300">Không dùng để đăng nhập trực tiếp.</span>
          </p>
        </>
      ) : (
        <>
          <p className="text-sm text-slate-700 dark:text-slate-200">
            Đăng ký một tài khoản học viên liên kết để trải nghiệm nền tảng như học viên thật.
          </p>
          <div>
            <Button busy={create.isPending} onClick={() => void create.mutateAsync().catch(() => undefined)}>
              Đăng ký tài khoản học viên
            </Button>
          </div>
        </>
      )}
    </section>
  );
}
