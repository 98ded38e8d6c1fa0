import { Tabs } from "radix-ui";
import type { ReactNode } from "react";
import { useSearchParams } from "react-router";
import { useSession } from "../core/session";
import { PageFrame } from "../core/ui/page-frame";
import { RefreshButton } from "../core/ui/refresh-button";
import { accountTabs, openAccountTab, type AccountTab } from "./account-tabs";
import { accountKeys } from "./keys";
import { PasswordTab } from "./password-tab";
import { PersonalDataTab } from "./personal-data-tab";
import { SessionsTab } from "./sessions-tab";
import { StudentProfileTab } from "./student-profile-tab";
import { TeacherProfileTab } from "./teacher-profile-tab";

const TAB_CONTENT: Record<AccountTab, () => ReactNode> = {
  profile: () => <PersonalDataTab />,
  security: () => <PasswordTab />,
  sessions: () => <SessionsTab />,
  teacher: () => <TeacherProfileTab />,
  student: () => <StudentProfileTab />,
};

const triggerClass =
  "rounded-md px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-sky-600 data-[state=active]:bg-white data-[state=active]:text-slate-900 data-[state=active]:shadow-sm dark:text-slate-200 dark:hover:bg-slate-800 dark:data-[state=active]:bg-slate-950 dark:data-[state=active]:text-slate-50";

/** `/account`: personal data, password, device sessions and the profile of the role, one tab each. */
export function AccountPage() {
  const { session, refreshProfile } = useSession();
  const [params, setParams] = useSearchParams();
  const role = session?.user.role;
  const tab = openAccountTab(params.get("tab"), role);

  const choose = (value: string) => {
    const next = new URLSearchParams(params);
    if (value === "profile") next.delete("tab");
    else next.set("tab", value);
    setParams(next, { replace: true });
  };

  return (
    <PageFrame
      title="Tài khoản"
      description="Quản lý thông tin cá nhân, mật khẩu và các phiên đăng nhập của bạn."
      actions={<RefreshButton queryKeys={[accountKeys.all]} onRefresh={refreshProfile} />}
    >
      <Tabs.Root value={tab} onValueChange={choose} className="grid gap-4">
        <Tabs.List aria-label="Tài khoản" className="flex w-fit flex-wrap gap-1 rounded-lg bg-slate-100 p-1 dark:bg-slate-800">
          {accountTabs(role).map((entry) => (
            <Tabs.Trigger key={entry.key} value={entry.key} className={triggerClass}>
              {entry.label}
            </Tabs.Trigger>
          ))}
        </Tabs.List>
        <Tabs.Content value={tab} className="outline-none">
          {TAB_CONTENT[tab]()}
        </Tabs.Content>
      </Tabs.Root>
    </PageFrame>
  );
}
