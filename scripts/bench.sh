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

echo "== media proxy"
"$build/bench/media_proxy_bench"

echo "== query cache"
node --import tsx e2e/bench/query-cache.ts

echo "== UI bundle"
node --import tsx e2e/bench/bundle-size.ts dist
