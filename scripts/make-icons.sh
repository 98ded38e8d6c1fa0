#!/usr/bin/env bash
# Renders every application icon from the one source drawing host/icons/icon.svg:
#   host/icons/32x32.png, 128x128.png, 128x128@2x.png  bundle icons
#   host/icons/icon.icns, host/icons/icon.ico           macOS and Windows icon files
#   host/icons/hicolor/NxN/apps/com.veltrane.desktop.png  the freedesktop hicolor sizes
# The results are committed; run this again after changing the drawing.
# Needs rsvg-convert (librsvg2-bin), png2icns (icnsutils) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."

icons=host/icons
source_svg=$icons/icon.svg
app_id=com.veltrane.desktop
hicolor_sizes=(16 22 24 32 48 64 96 128 256 512)

for tool in rsvg-convert png2icns icotool; do
  command -v "$tool" >/dev/null || { echo "make-icons: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # SIZE OUT
  rsvg-convert --width "$1" --height "$1" --keep-aspect-ratio --format png "$source_svg" --output "$2"
}

for size in 16 22 24 32 48 64 96 128 256 512 1024; do
  render "$size" "$work/$size.png"
done

cp "$work/32.png" "$icons/32x32.png"
cp "$work/128.png" "$icons/128x128.png"
cp "$work/256.png" "$icons/128x128@2x.png"
png2icns "$work/icon.icns" "$work/16.png" "$work/32.png" "$work/128.png" "$work/256.png" "$work/512.png" \
  "$work/1024.png" >/dev/null
mv "$work/icon.icns" "$icons/icon.icns"
icotool --create --output="$work/icon.ico" "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" \
  "$work/64.png" --raw="$work/256.png"
mv "$work/icon.ico" "$icons/icon.ico"

rm -rf "$icons/hicolor"
for size in "${hicolor_sizes[@]}"; do
  mkdir -p "$icons/hicolor/${size}x${size}/apps"
  cp "$work/$size.png" "$icons/hicolor/${size}x${size}/apps/$app_id.png"
done
echo "make-icons: wrote the icons of $source_svg into $icons"
