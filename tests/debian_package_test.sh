#!/usr/bin/env bash
# The Debian package as cpack makes it from a build folder: its name and
# control fields, its files, and an install and removal with dpkg in a
# root of its own (the dependencies are this machine's, so they are not
# asked of that root). Where the package lists of apt are at hand, every
# dependency must be one that Debian's archive can give.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$(realpath "$1") version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$work/out/quarnel_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quarnel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# What the programs link, as dpkg-shlibdeps finds it, and the window's
# plug-ins.
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for needed in libc6 libstdc++6 zlib1g libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
  grep -qxF -- "$needed" <<<"$depended" || fail "Depends lacks $needed"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/quarnel /usr/bin/quarnel-convert \
            /usr/share/man/man1/quarnel.1 /usr/share/man/man1/quarnel-convert.1 \
            /usr/share/bash-completion/completions/quarnel-convert \
            /usr/share/applications/org.quarnel.Quarnel.desktop \
            /usr/share/mime/packages/org.quarnel.Quarnel.xml \
            /usr/share/metainfo/org.quarnel.Quarnel.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/quarnel.svg \
            /usr/share/icons/hicolor/48x48/apps/quarnel.png \
            /usr/share/doc/quarnel/copyright; do
  grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done
# Nothing of the build's own: tests, benchmarks, libraries, headers.
strays=$(grep -vE '^/usr/(bin/quarnel(-convert)?|share/.*)$|/$' <<<"$contents")
[ -z "$strays" ] || fail "the package holds more than it should: $strays"

# Installed into a root of its own, run, and removed without a trace.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the install into a root of its own is not tried"
elif dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1; then
  [ "$("$root/usr/bin/quarnel-convert" --version)" = "quarnel-convert $version" ] ||
    fail "the installed quarnel-convert --version says '$("$root/usr/bin/quarnel-convert" --version)'"
  dpkg --root="$root" --force-script-chrootless --purge quarnel >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg --purge"; }
  left=$(find "$root/usr" -type f 2>/dev/null)
  [ -z "$left" ] || fail "files left after the removal: $left"
else
  cat "$work/dpkg.log"
  fail "dpkg -i into a root of its own"
fi

# Every dependency from Debian's archive: apt's answer for the package
# as it would install it (a simulation; nothing is installed).
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  apt-get install -s -q "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt cannot satisfy the package's dependencies"; }
else
  echo "apt has no package lists here (apt-get update): dependencies not checked against the archive"
fi

[ $failures -eq 0 ] && echo "the Debian package holds what it should and installs and removes cleanly"
exit $((failures > 0))
