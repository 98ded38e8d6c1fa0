export function StartScreen() {
  return (
    <main className="flex h-full flex-col items-center justify-center gap-3 bg-slate-50 font-sans text-slate-800">
      <svg aria-hidden="true" className="size-12">
        <use href="/icons.svg#logo" />
      </svg>
      <h1 className="text-3xl font-semibold tracking-tight">Veltrane</h1>
      <p className="text-sm text-slate-500">Đang khởi động…</p>
    </main>
  );
}
