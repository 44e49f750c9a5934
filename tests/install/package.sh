#!/usr/bin/env bash
# Makes the Debian package with cpack and checks its metadata and contents: installed into
# /usr (so the program is an installed copy and keeps its slots per user), depending on the
# libraries it links and on what it loads at run time, holding only the program, its desktop
# entry and its icon.
#   package.sh BUILD-DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
debs=("$out"/reelvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no reelvane_*.deb in $out"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = reelvane ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = video ] || fail "Section is '$(field Section)'"
[ "$(field Homepage)" = https://reelvane.example.org ] || fail "Homepage is '$(field Homepage)'"
field Maintainer | grep -q '^Corvath Software <' || fail "Maintainer is '$(field Maintainer)'"
field Version | grep -Eq '^[0-9]+\.[0-9]+' || fail "Version is '$(field Version)'"
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav \
  fonts-liberation qt6-wayland libqt6widgets6 libqt6gui6 libqt6core6 libgstreamer1.0-0 \
  libgstreamer-plugins-base1.0-0 libc6 libstdc++6; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
if grep -q 'plugins-bad' <<<"$depends"; then
  fail "the package depends on gstreamer1.0-plugins-bad"
fi

listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
expected=$(printf '%s\n' ./usr/bin/reelvane ./usr/share/applications/reelvane.desktop \
  ./usr/share/icons/hicolor/scalable/apps/reelvane.svg | sort)
[ "$files" = "$expected" ] || fail "the package holds: $files"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/reelvane$' <<<"$listing" ||
  fail "the program is not an executable owned by root"

# What it installs is what the project ships: its own desktop entry, a real program.
dpkg-deb -x "$deb" "$out/root"
cmp -s "$out/root/usr/share/applications/reelvane.desktop" "$(dirname "$0")/../../data/reelvane.desktop" ||
  fail "the desktop entry differs from data/reelvane.desktop"
file_type=$(od -An -c -N4 "$out/root/usr/bin/reelvane" | tr -d ' ')
[ "$file_type" = '177ELF' ] || fail "the program is not an ELF file"
echo "$(basename "$deb"): $(field Depends)"
