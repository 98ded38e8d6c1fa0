#!/usr/bin/env bash
# Packs a release build of the host into OUT_DIR:
#   veltrane_<version>_<deb arch>.deb     the Debian package: /usr/bin/veltrane, the desktop entry
#                                          com.veltrane.desktop, AppStream metainfo and hicolor icons
#   veltrane-<version>-linux-<machine>     the same stripped executable on its own: the per-user copy
#                                          that updates itself (sign it with scripts/sign-update.sh)
# BUILD_DIR must be a release build (CMAKE_BUILD_TYPE=Release, VELTRANE_DEV_OVERRIDES=OFF,
# VELTRANE_DEVTOOLS=OFF); `make package` makes one in build/release and calls this script.
#
# Usage: scripts/package.sh BUILD_DIR OUT_DIR
# Environment: SOURCE_DATE_EPOCH (file times and release date; default: the last commit's time),
#              STRIP (the strip tool for the build's target, default strip).
set -euo pipefail

[ $# -eq 2 ] || { sed -n 's/^# \{0,1\}//; 9p' "$0" >&2; exit 2; }
build=$1 out=$2
root_dir=$(cd "$(dirname "$0")/.." && pwd)
app_id=com.veltrane.desktop
binary=$build/veltrane
cache=$build/CMakeCache.txt

fail() { echo "package: $*" >&2; exit 1; }
{ [ -f "$cache" ] && [ -x "$binary" ]; } || fail "no build in $build (run make package)"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
[ "$(cache_value CMAKE_BUILD_TYPE)" = Release ] || fail "$build is not a Release build"
[ "$(cache_value VELTRANE_DEV_OVERRIDES)" = OFF ] || fail "$build is a development build (VELTRANE_DEV_OVERRIDES)"
[ "$(cache_value VELTRANE_DEVTOOLS)" = OFF ] || fail "$build has the web inspector on (VELTRANE_DEVTOOLS)"
version=$(cache_value CMAKE_PROJECT_VERSION)
[ -n "$version" ] || fail "$cache names no project version"

# The target's architecture, from the executable itself: Debian's name and the update feed's.
machine=$(LC_ALL=C readelf -h "$binary" | sed -n 's/^ *Machine: *//p')
case $machine in
  *X86-64*) deb_arch=amd64 feed_arch=x86_64 ;;
  AArch64) deb_arch=arm64 feed_arch=aarch64 ;;
  ARM) deb_arch=armhf feed_arch=armv7 ;;
  *80386*) deb_arch=i386 feed_arch=i686 ;;
  RISC-V) deb_arch=riscv64 feed_arch=riscv64 ;;
  *) fail "no package architecture is known for the machine \"$machine\"" ;;
esac

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root_dir" log -1 --format=%ct 2>/dev/null || date +%s)}
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/debian/veltrane  # where dpkg-shlibdeps expects the package's files
umask 022
mkdir -p "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" "$stage/usr/share/metainfo" \
  "$stage/usr/share/doc/veltrane" "$stage/usr/share/icons/hicolor/scalable/apps"

"${STRIP:-strip}" --strip-all -o "$stage/usr/bin/veltrane" "$binary"
chmod 0755 "$stage/usr/bin/veltrane"
install -m 0644 "$root_dir/packaging/$app_id.desktop" "$stage/usr/share/applications/$app_id.desktop"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$release_date/" "$root_dir/packaging/$app_id.metainfo.xml.in" \
  >"$stage/usr/share/metainfo/$app_id.metainfo.xml"
install -m 0644 "$root_dir/packaging/copyright" "$stage/usr/share/doc/veltrane/copyright"
install -m 0644 "$root_dir/host/icons/icon.svg" "$stage/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
for icon in "$root_dir"/host/icons/hicolor/*/apps/"$app_id".png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  install -D -m 0644 "$icon" "$stage/usr/share/icons/hicolor/$size/apps/$app_id.png"
done

# The shared libraries the executable links, with their minimum versions, plus the media
# plug-ins that the web view's video playback loads at run time.
printf 'Source: veltrane\n\nPackage: veltrane\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O -e "debian/veltrane/usr/bin/veltrane" 2>shlibdeps.log |
  sed -n 's/^shlibs:Depends=//p')
grep -v "should already be installed in their package's directory" "$work/shlibdeps.log" >&2 || true
[ -n "$shlibs" ] || fail "dpkg-shlibdeps found no libraries"
depends="$shlibs, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav"

installed_size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$deb_arch/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  -e "s/@DEPENDS@/$depends/" "$root_dir/packaging/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
deb=$out/veltrane_${version}_${deb_arch}.deb
plain=$out/veltrane-$version-linux-$feed_arch
rm -f "$out"/veltrane_*.deb "$out"/veltrane-*-linux-*
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
install -m 0755 "$stage/usr/bin/veltrane" "$plain"
echo "package: $deb"
echo "package: $plain"
