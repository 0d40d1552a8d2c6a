#!/usr/bin/env bash
# Installs the Debian packages that are missing, with apt-get (as root or
# through sudo).
#
#   scripts/install-deps.sh           what building and starting the programs need
#   scripts/install-deps.sh --tests   that, and what the test suite needs
#   scripts/install-deps.sh --tools   that, and the optional tools
#   scripts/install-deps.sh PACKAGE...  that, and the packages named (for
#                                       scripts that need more, such as
#                                       scripts/cross-test.sh; NAME:ARCH is
#                                       the package for another processor)
#   scripts/install-deps.sh --help
#
# It never removes a package: where apt would have to, it stops and says
# so. apt's own output shows what it installs, and a lock held by another
# apt or dpkg is waited for (QUARNEL_APT_LOCK_WAIT seconds, default 600).
set -euo pipefail

# Building and starting: the compiler and CMake, zlib (compressed inputs)
# and LZ4 (--compress lz4), Qt 6 Widgets for the window and Qt's SVG
# plug-ins, with which it draws its icon at any size.
build=(g++ cmake make pkgconf zlib1g-dev liblz4-dev qt6-base-dev libqt6svg6)
# The test suite: GoogleTest, Google Benchmark (its micro-benchmarks are
# run once), the window on a virtual X server, VTK's own readers, groff for
# the manual pages, clang for the brief fuzz run, openbox and xprop for the
# window under a window manager, xdotool and python3-xlib for real X input
# and the window manager's view, a session bus, at-spi and pyatspi for the
# window's accessible tree (and German locale data with glibc's German
# texts, for a German user's session), the GTK platform theme for the GTK
# desktop's file dialog, the desktop-file checkers and ImageMagick for the
# icons; XFS (a power cut), exFAT through FUSE (no nameless files, names
# blind to case), and the ACL and attribute tools for the tests of how
# outputs are put in place; dpkg-dev for the Debian package's Depends.
tests=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-liberation python3-vtk9
       groff-base clang libclang-rt-14-dev openbox x11-utils imagemagick appstream
       desktop-file-utils qt6-gtk-platformtheme xfsprogs exfat-fuse exfatprogs acl attr xdotool
       python3-xlib dbus-daemon at-spi2-core python3-pyatspi locales libc-l10n dpkg-dev)
# ParaView's parallel batch program for the test of a .pvtp's pieces on two
# ranks: MPI, and the shared libraries of Debian's paraview package, which
# the test unpacks privately (its python3-paraview would remove
# python3-vtk9).
tests+=(openmpi-bin libavcodec59 libavformat59 libavutil57 libdouble-conversion3 libexpat1
        libfreetype6 libgdal32 libgl2ps1.4 libglew2.2 libglx0 libhdf5-openmpi-103-1
        libjpeg62-turbo libnetcdf19 libogg0 libopengl0 libopenmpi3 libpng16-16 libpython3.11
        libqt5core5a libqt5gui5 libqt5help5 libqt5network5 libqt5opengl5 libqt5widgets5
        libswscale6 libtheora0 libtiff6 libx11-6 libxcursor1 libxml2)
# Optional: bench/run.sh (mawk, GNU time).
tools=(mawk time)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=("${build[@]}")
for argument in "$@"; do
  case "$argument" in
    --tests) packages+=("${tests[@]}") ;;
    --tools) packages+=("${tools[@]}") ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "install-deps.sh: unknown argument '$argument'" >&2
        echo "Try 'scripts/install-deps.sh --help'" >&2; exit 2 ;;
    *) packages+=("$argument") ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  installed "$p" && continue
  # Debian 12's python3-vtk9 conflicts with python3-paraview: installing
  # it would remove ParaView's Python modules.
  if [ "$p" = python3-vtk9 ] && installed python3-paraview; then
    echo "install-deps.sh: python3-paraview is installed, and python3-vtk9 would remove it:" \
         "not installing python3-vtk9 (the tests that read outputs with VTK's Python" \
         "modules are skipped unless ParaView's python3 can import vtk)" >&2
    continue
  fi
  missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps.sh: installing ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
apt_options=(-o "DPkg::Lock::Timeout=${QUARNEL_APT_LOCK_WAIT:-600}")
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
$sudo apt-get "${apt_options[@]}" update -q
# --no-remove: apt stops rather than remove a package the user has.
$sudo apt-get "${apt_options[@]}" install -y --no-install-recommends --no-remove "${missing[@]}"
