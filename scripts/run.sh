#!/usr/bin/env bash
# Starts the dev server with its demo data, then the desktop window; without a display,
# serves the UI on the loopback address for an ordinary browser instead.
set -euo pipefail
binary=$1 api_port=$2 ui_port=$3 data=$4

mkdir -p "$data"
npx tsx devserver/src/main.ts --port "$api_port" --db "$data/devserver.sqlite" &
devserver=$!
trap 'kill "$devserver" 2>/dev/null || true' EXIT INT TERM

for _ in $(seq 1 100); do
  if (echo > "/dev/tcp/127.0.0.1/$api_port") 2>/dev/null; then break; fi
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$binary"
else
  echo "No display found: open the address below in a browser (Ctrl+C stops)."
  "$binary" --serve-ui "127.0.0.1:$ui_port"
fi
