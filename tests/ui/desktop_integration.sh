#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a Linux desktop
# reads from it: the programs, a valid desktop entry with one main category,
# valid AppStream metainfo, the type of .xyz point files the entry opens,
# and the icon as SVG and as PNGs of every size.
# Usage: desktop_integration.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for program in quarnel quarnel-convert; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done

entry=$share/applications/org.quarnel.Quarnel.desktop
[ -f "$entry" ] || fail "desktop entry is not installed"
desktop-file-validate "$entry" || fail "desktop entry is not valid"
main=0
for category in $(sed -n 's/^Categories=//p' "$entry" | tr ';' ' '); do
  case $category in
    AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility)
      main=$((main + 1)) ;;
  esac
done
[ "$main" -eq 1 ] || fail "desktop entry has $main main categories, not one"

grep -qx 'Exec=quarnel %F' "$entry" || fail "desktop entry does not hand the files over"
mime=$share/mime/packages/org.quarnel.Quarnel.xml
[ -f "$mime" ] || fail "MIME type is not installed"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
grep -qx "MimeType=$type;" "$entry" || fail "desktop entry does not open $type"
grep -q '<glob pattern="\*.xyz" weight="10"/>' "$mime" || fail "*.xyz is not a glob of low weight"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" || fail "MIME type is not valid"
  grep -qx "10:$type:\*.xyz" "$share/mime/globs2" || fail "*.xyz does not name $type"
fi

metainfo=$share/metainfo/org.quarnel.Quarnel.metainfo.xml
[ -f "$metainfo" ] || fail "metainfo is not installed"
appstreamcli validate --no-net "$metainfo" || fail "metainfo is not valid"

icons=$share/icons/hicolor
grep -q "<svg" "$icons/scalable/apps/quarnel.svg" || fail "scalable icon is missing"
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/quarnel.png
  [ -f "$png" ] || fail "${size}x${size} icon is missing"
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${size}x${size}" ] || fail "${size}x${size} icon is $got"
done
echo "desktop integration: 1 passed, 0 failed"
