#!/usr/bin/env bash
# Installs the build into a private prefix and checks what file managers need to offer
# "Open with Reelvane": the program, a valid desktop entry for AVI and QuickTime videos that
# starts it on the file, and the icon the entry names.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/reelvane.desktop
[ -x "$prefix/bin/reelvane" ] || fail "no program in $prefix/bin"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"

value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = "reelvane %f" ] || fail "Exec is '$(value Exec)'"
for type in video/x-msvideo video/quicktime; do
  value MimeType | tr ';' '\n' | grep -qx "$type" || fail "MimeType lacks $type"
done
icon=$prefix/share/icons/hicolor/scalable/apps/$(value Icon).svg
[ -f "$icon" ] || fail "no icon $icon"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
# The install refreshed the prefix's desktop database: "Open with" needs no step by hand.
cache=$prefix/share/applications/mimeinfo.cache
for type in video/x-msvideo video/quicktime; do
  grep -qx "$type=.*reelvane.desktop;.*" "$cache" 2>/dev/null ||
    fail "the desktop database does not offer Reelvane for $type"
done
echo "installed into $prefix: program, valid desktop entry, icon, desktop database"
