/** The look shared by every modal dialog: a dimmed backdrop and a centred card. */
export const dialogOverlayClass = "fixed inset-0 z-50 bg-slate-950/50";
export const dialogContentClass =
  "fixed top-1/2 left-1/2 z-50 flex max-h-[90vh] w-[min(32rem,92vw)] -translate-x-1/2 -translate-y-1/2 flex-col gap-4 overflow-y-auto rounded-lg border border-slate-200 bg-white p-6 text-slate-900 shadow-xl focus:outline-none dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100";
export const dialogTitleClass = "text-lg font-semibold";
export const dialogDescriptionClass = "text-sm text-slate-600 dark:text-slate-300";
