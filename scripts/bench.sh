#!/usr/bin/env bash
# Benchmarks. Every figure is printed beside a baseline measured in the same run.
set -euo pipefail
binary=$1 build=$2

echo "== executable size"
stripped=$(mktemp)
strip -o "$stripped" "$binary"
bare_stripped=$(mktemp)
strip -o "$bare_stripped" "$build/bench/bare_window"
size=$(stat -c %s "$stripped") bare_size=$(stat -c %s "$bare_stripped")
ui_size=$(du -sb dist | cut -f1)
awk -v s="$size" -v b="$bare_size" -v u="$ui_size" 'BEGIN {
  printf "  stripped executable: %.2f MiB (baseline bare window %.2f MiB, ratio %.1f); UI build output %.2f MiB, embedded compressed\n",
    s/1048576, b/1048576, s/b, u/1048576 }'
rm -f "$stripped" "$bare_stripped"

echo "== desktop window"
export HOME=${BENCH_HOME:-$(mktemp -d)} GSK_RENDERER=cairo WEBKIT_DISABLE_COMPOSITING_MODE=1
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
  node --import tsx e2e/bench/desktop-startup.ts "$binary" "$build/bench/bare_window" 2>/dev/null

echo "== first video frame in the window"
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
  node --import tsx e2e/bench/first-frame.ts "$binary" 2>/dev/null | grep -v '^SpiRegistry'

echo "== media proxy"
"$build/bench/media_proxy_bench"
# The 2 MB answers are made on the client's worker thread and freed on the main thread, so the
# parallel figure depends on glibc's arenas; with one arena the proxy reuses memory like the baseline.
echo "== media proxy, one allocator arena (MALLOC_ARENA_MAX=1)"
MALLOC_ARENA_MAX=1 "$build/bench/media_proxy_bench"

echo "== query cache"
node --import tsx e2e/bench/query-cache.ts

echo "== catalogue search"
npx vitest run --config e2e/bench/catalog-search.config.ts --reporter=dot | sed -E 's/\x1b\[[0-9;]*m//g' | { grep -E '^(catalogue search|  keystroke|  search applied)' || true; }

echo "== UI bundle"
node --import tsx e2e/bench/bundle-size.ts dist

echo "== PDF first page"
# The UI is built once more for a free port, where the stand-in server of this step listens.
pdf_port=$(node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
pdf_dist=$(mktemp -d)
VITE_API_BASE_URL=http://127.0.0.1:$pdf_port/api/v1 VITE_GEO_URL=http://127.0.0.1:$pdf_port/geo/json/ \
  npx vite build --config ui/vite.config.ts --outDir "$pdf_dist" --emptyOutDir --logLevel error >/dev/null
E2E_API_PORT=$pdf_port E2E_UI_DIST=$pdf_dist node --import tsx e2e/bench/pdf-first-page.ts
rm -rf "$pdf_dist"
