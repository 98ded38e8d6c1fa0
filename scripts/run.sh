#!/usr/bin/env bash
# Starts the dev server with its demo data and the stand-in CDN, then the desktop window; without
# a display, serves the UI on the loopback address for an ordinary browser instead.
#
# In the desktop window, media go through the host's `media` scheme exactly as against the real
# CDN: the server names the CDN by its public host, the host is pointed at the loopback CDN, and
# the CDN demands the platform Referer that the host sends. In a browser, answers name the
# loopback CDN itself and no Referer is demanded.
set -euo pipefail
binary=$1 api_port=$2 ui_port=$3 data=$4
cdn_port=${CDN_PORT:-8788}
cdn_host=${CDN_HOST:-cdn.veltrane.vn}
cdn_referer=${CDN_REFERER:-https://app.veltrane.vn/}

display=
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then display=1; fi

mkdir -p "$data"
cdn_args=(--cdn-port "$cdn_port")
if [ -n "$display" ]; then cdn_args+=(--cdn-base "https://$cdn_host" --cdn-referer "$cdn_referer"); fi
node --import tsx devserver/src/main.ts --port "$api_port" --db "$data/devserver.sqlite" "${cdn_args[@]}" &
devserver=$!
trap 'kill "$devserver" 2>/dev/null || true' EXIT INT TERM

# The first start makes the demo media, which takes a few seconds.
for _ in $(seq 1 600); do
  if (echo > "/dev/tcp/127.0.0.1/$api_port") 2>/dev/null; then break; fi
  if ! kill -0 "$devserver" 2>/dev/null; then echo "The dev server stopped." >&2; exit 1; fi
  sleep 0.1
done

if [ -n "$display" ]; then
  VELTRANE_CDN_ORIGIN="http://127.0.0.1:$cdn_port" "$binary"
else
  echo "No display found: open the address below in a browser (Ctrl+C stops)."
  "$binary" --serve-ui "127.0.0.1:$ui_port"
fi
