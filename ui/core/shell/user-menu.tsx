import { Check, CircleUserRound, LogOut, Palette } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useNavigate } from "react-router";
import { ROLE_LABELS } from "../session/roles";
import { useSession } from "../session/session-context";
import type { ThemeChoice } from "../theme/theme";
import { useTheme } from "../theme/theme-provider";
import { Avatar } from "../ui/avatar";

export const USER_MENU_LABEL = "Mở menu tài khoản";
export const UNNAMED_USER = "Người dùng";

const THEME_CHOICES: readonly { value: ThemeChoice; label: string }[] = [
  { value: "light", label: "Sáng" },
  { value: "dark", label: "Tối" },
  { value: "system", label: "Theo hệ thống" },
];

const menuClass =
  "z-50 min-w-56 rounded-md border border-slate-200 bg-white p-1 text-sm text-slate-900 shadow-lg dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100";
const itemClass =
  "flex cursor-default items-center gap-2 rounded px-2 py-1.5 outline-none select-none data-[disabled]:opacity-60 data-[highlighted]:bg-slate-100 dark:data-[highlighted]:bg-slate-800";

/** The account button at the right of the header: who is signed in, the account page, the theme, sign-out. */
export function UserMenu() {
  const { session, profile, signOut } = useSession();
  const { theme, setTheme } = useTheme();
  const navigate = useNavigate();
  if (!session) return null;

  const fullName = profile?.fullName ?? session.user.fullName ?? UNNAMED_USER;
  const email = profile?.email ?? session.user.email;

  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          aria-label={USER_MENU_LABEL}
          className="rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-sky-600"
        >
          <Avatar name={fullName} imageUrl={profile?.avatarUrl ?? null} />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={6} className={menuClass}>
          <DropdownMenu.Label className="flex flex-col gap-0.5 px-2 py-1.5">
            <span className="font-semibold">{fullName}</span>
            <span className="truncate text-xs text-slate-600 dark:text-slate-300">{email}</span>
            <span className="text-xs text-slate-600 dark:text-slate-300">{ROLE_LABELS[session.user.role]}</span>
          </DropdownMenu.Label>
          <DropdownMenu.Separator className="my-1 h-px bg-slate-200 dark:bg-slate-700" />
          <DropdownMenu.Item
            className={itemClass}
            onSelect={() => {
              void navigate("/account");
            }}
          >
            <CircleUserRound aria-hidden="true" className="size-4" />
            Tài khoản
          </DropdownMenu.Item>
          <DropdownMenu.Sub>
            <DropdownMenu.SubTrigger className={itemClass}>
              <Palette aria-hidden="true" className="size-4" />
              Giao diện
            </DropdownMenu.SubTrigger>
            <DropdownMenu.Portal>
              <DropdownMenu.SubContent sideOffset={4} className={menuClass}>
                <DropdownMenu.RadioGroup
                  value={theme}
                  onValueChange={(value) => {
                    const choice = THEME_CHOICES.find((candidate) => candidate.value === value);
                    if (choice) setTheme(choice.value);
                  }}
                >
                  {THEME_CHOICES.map((choice) => (
                    <DropdownMenu.RadioItem key={choice.value} value={choice.value} className={itemClass}>
                      <span className="flex size-4 items-center justify-center">
                        <DropdownMenu.ItemIndicator>
                          <Check aria-hidden="true" className="size-4" />
                        </DropdownMenu.ItemIndicator>
                      </span>
                      {choice.label}
                    </DropdownMenu.RadioItem>
                  ))}
                </DropdownMenu.RadioGroup>
              </DropdownMenu.SubContent>
            </DropdownMenu.Portal>
          </DropdownMenu.Sub>
          <DropdownMenu.Separator className="my-1 h-px bg-slate-200 dark:bg-slate-700" />
          <DropdownMenu.Item
            className={itemClass}
            onSelect={() => {
              void signOut();
            }}
          >
            <LogOut aria-hidden="true" className="size-4" />
            Đăng xuất
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
