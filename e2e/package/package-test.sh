#!/usr/bin/env bash
# Checks what `make package` produced: the Debian package's control data and file list, its desktop
# entry and AppStream metainfo, and the executable it installs (a stripped release build that
# refuses WebDriver automation and asks the update feed for its own architecture). Then extracts
# the package into a temporary root (never into the system), starts the desktop entry's command
# from there and takes a screenshot of the window it opens.
#
# Usage (inside a display, e.g. under xvfb-run): e2e/package/package-test.sh PACKAGE_DIR ARTIFACTS_DIR
set -uo pipefail

[ $# -eq 2 ] || { sed -n 's/^# \{0,1\}//; 8p' "$0" >&2; exit 2; }
package_dir=$1 artifacts=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
app_id=com.veltrane.desktop
started=$SECONDS
failures=0

ok() { echo "ok - $*"; }
fail() {
  echo "not ok - $*" >&2
  failures=$((failures + 1))
}
check() {  # DESCRIPTION COMMAND...
  local description=$1
  shift
  if "$@"; then ok "$description"; else fail "$description"; fi
}
stop() {
  echo "not ok - $*" >&2
  exit 1
}

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$artifacts"

# --- what was produced -------------------------------------------------------------------------

shopt -s nullglob
debs=("$package_dir"/veltrane_*.deb)
plains=("$package_dir"/veltrane-*-linux-*)
[ ${#debs[@]} -eq 1 ] || stop "one .deb in $package_dir (found ${#debs[@]})"
[ ${#plains[@]} -eq 1 ] || stop "one per-user executable in $package_dir (found ${#plains[@]})"
deb=${debs[0]} plain=${plains[0]}
plain_name=$(basename "$plain")
version=$(sed -n 's/^project(veltrane VERSION \([^ )]*\).*/\1/p' "$repo/host/CMakeLists.txt")
feed_arch=${plain_name#veltrane-"$version"-linux-}
[ "$plain_name" = "veltrane-$version-linux-$feed_arch" ] || stop "$plain_name names the version $version"
case $feed_arch in
  x86_64) deb_arch=amd64 elf_machine=X86-64 ;;
  aarch64) deb_arch=arm64 elf_machine=AArch64 ;;
  *) stop "no Debian architecture is known for $feed_arch" ;;
esac
check "the package is named veltrane_${version}_$deb_arch.deb" [ "$(basename "$deb")" = "veltrane_${version}_$deb_arch.deb" ]

# --- control data ------------------------------------------------------------------------------

dpkg-deb --info "$deb" >"$work/info" || stop "dpkg-deb --info reads $deb"
field() { dpkg-deb --field "$deb" "$1"; }
check "Package is veltrane" [ "$(field Package)" = veltrane ]
check "Version is $version" [ "$(field Version)" = "$version" ]
check "Architecture is $deb_arch" [ "$(field Architecture)" = "$deb_arch" ]
check "the package has a description" grep -q '^ Description: desktop client of the Veltrane learning platform' "$work/info"
depends=$(field Depends)
for library in libwebkitgtk-6.0-4 libgtk-4-1 libsoup-3.0-0 libcurl4 libsodium23 libsecret-1-0 libbrotli1 \
  gstreamer1.0-plugins-good gstreamer1.0-libav; do
  check "Depends names $library" grep -Eq "(^|, )$library( |,|$)" <<<"$depends"
done

# --- file list: modes, owners, paths -----------------------------------------------------------

dpkg-deb --contents "$deb" | awk '{ print $1, $2, $6 }' >"$work/contents" || stop "dpkg-deb --contents reads $deb"
expected=(
  "-rwxr-xr-x ./usr/bin/veltrane"
  "-rw-r--r-- ./usr/share/applications/$app_id.desktop"
  "-rw-r--r-- ./usr/share/metainfo/$app_id.metainfo.xml"
  "-rw-r--r-- ./usr/share/doc/veltrane/copyright"
  "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in 16 22 24 32 48 64 96 128 256 512; do
  expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for entry in "${expected[@]}"; do
  mode=${entry%% *} path=${entry#* }
  check "the package holds $path ($mode root/root)" grep -qxF -e "$mode root/root $path" "$work/contents"
done
# shellcheck disable=SC2016 # awk's own fields
check "every entry belongs to root/root" awk '$2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents"
# shellcheck disable=SC2016
check "every entry is under /usr" awk '$3 !~ /^\.\/(usr(\/.*)?)?$/ { bad = 1 } END { exit bad }' "$work/contents"

# --- the extracted package ---------------------------------------------------------------------

root=$work/root
dpkg -x "$deb" "$root" || stop "dpkg -x extracts $deb"
binary=$root/usr/bin/veltrane
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml

check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the desktop entry is named Veltrane" [ "$(entry Name)" = Veltrane ]
check "the desktop entry's icon is $app_id" [ "$(entry Icon)" = "$app_id" ]
if command -v appstreamcli >/dev/null; then
  check "appstreamcli validates the metainfo" appstreamcli validate --no-net "$metainfo"
else
  echo "ok - appstreamcli validate skipped: appstreamcli is not installed (package appstream)"
fi
check "the metainfo launches $app_id.desktop" grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the metainfo's release is $version" grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo"

check "the installed executable is the per-user one" cmp -s "$binary" "$plain"
check "the executable is stripped" sh -c "! LC_ALL=C readelf -S '$binary' | grep -q '\\.symtab'"
check "the executable is built for $feed_arch" grep -q "Machine:.*$elf_machine" <<<"$(LC_ALL=C readelf -h "$binary")"

refuses_automation() {  # without a display, so that an accepted flag cannot open a window
  local said status
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$binary" --automation 2>&1)
  status=$?
  echo "# --automation: exit $status: $said"
  [ $status -ne 0 ] && [ $status -ne 124 ] &&
    grep -qF "veltrane: fatal error: --automation is only accepted by development builds" <<<"$said"
}
check "the release executable refuses --automation" refuses_automation

# --- the desktop entry's command opens the window ----------------------------------------------

[ -n "${DISPLAY:-}" ] || stop "a display to open the window in (run under xvfb-run)"
command_line=$(entry Exec | sed 's/ *%[a-zA-Z]//g')
export PATH="$root/usr/bin:$PATH"
export XDG_DATA_DIRS="$root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
check "the desktop entry's command resolves into the package" [ "$(command -v "${command_line%% *}")" = "$binary" ]
sh -c "exec $command_line" >"$artifacts/window.log" 2>&1 &
app_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Veltrane$' 2>/dev/null | head -n 1)
[ -n "$window" ] || stop "a window titled Veltrane opens within 60 s (log: $artifacts/window.log)"
check "the window belongs to the started process" [ "$(xdotool getwindowpid "$window")" = "$app_pid" ]
# WM_CLASS(STRING) = "instance", "class": the class is what the desktop entry's StartupWMClass names.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
check "the window's class \"$wm_class\" is the desktop entry's StartupWMClass" [ "$(entry StartupWMClass)" = "$wm_class" ]
check "the window carries the application icon" sh -c "xprop -id '$window' _NET_WM_ICON | grep -q 'CARDINAL'"

# The page has drawn once the screenshot shows more than a blank fill (60 s at most), and has
# settled once two screenshots in a row are the same (10 s more at most).
colours() { identify -format '%k' "$1"; }
shot=$work/shot.png previous=$work/previous.png
deadline=$((SECONDS + 60))
drawn=false settled=false
while [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null; do
  if import -window "$window" "$shot" 2>/dev/null && [ "$(colours "$shot")" -gt 64 ]; then
    if $drawn && [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = 0 ]; then
      settled=true
      break
    fi
    $drawn || deadline=$((SECONDS + 10))
    drawn=true
    cp "$shot" "$previous"
  fi
  sleep 0.5
done
check "the window is still running" kill -0 "$app_pid"
[ -f "$shot" ] && cp "$shot" "$artifacts/window.png"
check "the window shows the page, not a blank fill ($artifacts/window.png)" $drawn
$settled || echo "# the page was still changing when the screenshot was taken"

echo "# package test: $((SECONDS - started)) s, $failures failed"
[ $failures -eq 0 ]
