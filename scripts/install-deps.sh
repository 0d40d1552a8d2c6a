#!/usr/bin/env bash
# Installs the Debian packages that are missing, with apt-get (as root or
# through sudo).
#
#   scripts/install-deps.sh           what the build and the test suite need
#   scripts/install-deps.sh --tools   that, and the optional tools too
#   scripts/install-deps.sh PACKAGE...  that, and the packages named (for
#                                       scripts that need more, such as
#                                       scripts/cross-test.sh; NAME:ARCH is
#                                       the package for another processor)
#   scripts/install-deps.sh --help
set -euo pipefail

# The build: the programs (zlib for compressed inputs), the window (and the
# GTK platform theme, through which it opens a GTK desktop's own file
# dialog; Qt's SVG plugins, with which it draws its icon at any size), the
# benchmarks' generator and micro-benchmarks (built by default).
build=(g++ cmake make pkgconf zlib1g-dev qt6-base-dev qt6-gtk-platformtheme libqt6svg6 libbenchmark-dev)
# The test suite: GoogleTest, the window on a virtual X server, VTK's own
# legacy reader, groff for the manual pages, clang for the brief fuzz run,
# openbox and xprop for the window under a window manager, xdotool and
# python3-xlib for real X input and the window manager's view, a session bus,
# at-spi and pyatspi for the window's accessible tree (and German locale
# data with glibc's German texts, for a German user's session), the desktop-file
# checkers and ImageMagick for the icons; XFS (a power cut), exFAT through
# FUSE (no nameless files, names blind to case), and the ACL and attribute
# tools for the tests of how outputs are put in place.
tests=(libgtest-dev libgmock-dev xvfb xauth fonts-liberation python3-vtk9 groff-base
       clang libclang-rt-14-dev openbox x11-utils imagemagick appstream desktop-file-utils
       xfsprogs exfat-fuse exfatprogs acl attr xdotool python3-xlib dbus-daemon at-spi2-core python3-pyatspi
       locales libc-l10n)
# Optional: bench/run.sh (mawk, GNU time); scripts/screenshot.sh needs no
# more than the tests do.
tools=(mawk time)
# XML outputs compressed with LZ4 (--compress lz4); without it the build
# refuses that choice.
build+=(liblz4-dev)

packages=("${build[@]}" "${tests[@]}")
for argument in "$@"; do
  case "$argument" in
    --tools) packages+=("${tools[@]}") ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "install-deps.sh: unknown argument '$argument'" >&2
        echo "Try 'scripts/install-deps.sh --help'" >&2; exit 2 ;;
    *) packages+=("$argument") ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# A package for another processor needs that architecture added to dpkg
# first (Debian's multiarch).
for p in "${missing[@]}"; do
  [[ "$p" == *:* ]] || continue
  arch=${p##*:}
  if [ "$arch" != "$(dpkg --print-architecture)" ] &&
     ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch"
  fi
done
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
