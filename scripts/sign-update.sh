#!/usr/bin/env bash
# Signs an update package with minisign and prints the Base64 of its .minisig file, the form
# the update feed's "signature" field takes. The trusted comment names the version
# ("timestamp:… file:… version:X.Y.Z"), and the updater refuses a package signed for another
# version than its feed entry announces.
#
# Usage: scripts/sign-update.sh KEY_PATH PACKAGE VERSION [OUT_FEED_DIR URL]
#   KEY_PATH      minisign secret key without a password (made with: minisign -G -W -p k.pub -s k.key)
#   PACKAGE       the file to publish (on Linux: the executable itself)
#   VERSION       its semantic version, X.Y.Z[-PRE][+BUILD]
#   OUT_FEED_DIR  when given with URL: writes OUT_FEED_DIR/latest.json offering PACKAGE at URL
# Environment: PLATFORM (feed key; default: "linux-" and the architecture PACKAGE is built for, or
#              this machine's when PACKAGE is not an executable), NOTES (release notes, default empty).
# Never commit a secret key.
set -euo pipefail

usage() {
  sed -n 's/^# \{0,1\}//; 7,13p' "$0" >&2
  exit 2
}

[ $# -eq 3 ] || [ $# -eq 5 ] || usage
key=$1 package=$2 version=$3
out_dir=${4:-} url=${5:-}
notes=${NOTES:-}

semver='^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$'
[[ $version =~ $semver ]] || { echo "sign-update: \"$version\" is not a semantic version" >&2; exit 2; }
[ -f "$key" ] || { echo "sign-update: no secret key at $key" >&2; exit 2; }
[ -f "$package" ] || { echo "sign-update: no package at $package" >&2; exit 2; }
if [ -n "$url" ] && [[ ! $url =~ ^https?://[^[:space:]]+$ ]]; then
  echo "sign-update: \"$url\" is not an http(s) URL" >&2
  exit 2
fi
command -v minisign >/dev/null || { echo "sign-update: minisign is not installed" >&2; exit 2; }

# The feed key the executable asks for: its operating system and the architecture it was built for.
package_platform() {
  local machine
  machine=$(LC_ALL=C readelf -h "$1" 2>/dev/null | sed -n 's/^ *Machine: *//p')
  case $machine in
    *X86-64*) echo linux-x86_64 ;;
    AArch64) echo linux-aarch64 ;;
    "") echo "linux-$(uname -m)" ;;
    *) return 1 ;;
  esac
}
platform=${PLATFORM:-$(package_platform "$package")} ||
  { echo "sign-update: no feed key is known for the architecture of $package; set PLATFORM" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whitespace would split the comment's fields, so the file name keeps none.
file_name=$(basename -- "$package")
file_name=${file_name//[[:space:]]/_}
comment="timestamp:$(date +%s) file:$file_name version:$version"
minisign -S -s "$key" -m "$package" -x "$work/package.minisig" -t "$comment" >/dev/null
signature=$(base64 -w0 "$work/package.minisig")
echo "$signature"

[ -n "$out_dir" ] || exit 0

json_string() {
  local text
  text=$(printf '%s' "$1" | tr -d '\000-\010\013\014\016-\037')
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//$'\n'/\\n}
  text=${text//$'\r'/\\r}
  text=${text//$'\t'/\\t}
  printf '"%s"' "$text"
}

mkdir -p "$out_dir"
cat >"$work/latest.json" <<EOF
{
  "version": $(json_string "$version"),
  "notes": $(json_string "$notes"),
  "pub_date": "$(date -u +%Y-%m-%dT%H:%M:%SZ)",
  "platforms": {
    $(json_string "$platform"): {
      "url": $(json_string "$url"),
      "signature": "$signature"
    }
  }
}
EOF
mv "$work/latest.json" "$out_dir/latest.json"
echo "sign-update: wrote $out_dir/latest.json" >&2
