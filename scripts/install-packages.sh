#!/usr/bin/env bash
# Installs the Debian packages of packages.txt that are not installed yet.
#   install-packages.sh run    what building and running the program need
#   install-packages.sh test   that, and what the tests and benchmarks need
# Quick when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
set_name=${1:-test}
case "$set_name" in
  run | test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
# The [run] lines, and for "test" the [test] lines too.
mapfile -t wanted < <(awk -v want="$set_name" '
  /^\s*(#|$)/ { next }
  /^\[run\]$/ { take = 1; next }
  /^\[test\]$/ { take = (want == "test"); next }
  take { print $1 }' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
