#!/usr/bin/env bash
# Builds the libFuzzer targets of host/fuzz with clang (in build/fuzz) and runs each one for
# SECONDS seconds, starting from a small seed corpus made now. Fails when a target finds a crash.
#
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
build=build/fuzz

CC=clang CXX=clang++ cmake -S host/fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-1}"

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# Seeds: a real key pair and signatures in every accepted form, and a feed.
mkdir -p "$seeds"/{key,signature,feed,work}
minisign -G -W -p "$seeds/work/k.pub" -s "$seeds/work/k.key" >/dev/null
printf '#!/bin/sh\necho 0.2.0\n' >"$seeds/work/veltrane"
minisign -S -s "$seeds/work/k.key" -m "$seeds/work/veltrane" -x "$seeds/work/ed.minisig" \
  -t "timestamp:1 file:veltrane version:0.2.0" >/dev/null
minisign -S -l -s "$seeds/work/k.key" -m "$seeds/work/veltrane" -x "$seeds/work/legacy.minisig" \
  -t "timestamp:1 file:veltrane version:0.2.0" >/dev/null
base64 -w0 "$seeds/work/k.pub" >"$seeds/key/file-base64"
cp "$seeds/work/k.pub" "$seeds/key/file"
sed -n 2p "$seeds/work/k.pub" | tr -d '\n' >"$seeds/key/line"
for sig in ed legacy; do
  base64 -w0 "$seeds/work/$sig.minisig" >"$seeds/signature/$sig-base64"
  cp "$seeds/work/$sig.minisig" "$seeds/signature/$sig"
done
NOTES="Bản sửa lỗi" bash scripts/sign-update.sh "$seeds/work/k.key" "$seeds/work/veltrane" 0.2.0 \
  "$seeds/work/site" https://updates.example/veltrane-0.2.0 >/dev/null 2>&1
cp "$seeds/work/site/latest.json" "$seeds/feed/latest.json"
mkdir -p "$seeds/media"
printf '/v/1/playlist.m3u8?v=2' >"$seeds/media/playlist"
printf '//evil.example/%%2F..%%5Cx?' >"$seeds/media/crafted"
printf '{"version":"1.0.0-rc.1","pub_date":"2024-02-29T23:59:60.5+07:00","platforms":{}}' >"$seeds/feed/minimal.json"

run() {
  local target=$1 seed_dir=$2
  local corpus=$build/corpus/$target artifacts=$build/artifacts log=$build/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$target-" "$corpus" "$seed_dir" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target failed; the input is under $artifacts, the whole log in $log" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | sed 's/^/  /'
}

run fuzz_minisign_key "$seeds/key"
run fuzz_minisign_signature "$seeds/signature"
run fuzz_feed "$seeds/feed"
run fuzz_media_path "$seeds/media"
echo "fuzz: no crash found"
