#!/usr/bin/env bash
# Makes the pictures of the Windows window and of the system's open dialog
# under wine (ui/art/windows-window.png, ui/art/windows-open-dialog.png):
# builds quarnel.exe into build-windows/ (cmake/x86_64-w64-mingw32.cmake)
# and this machine's converter into $QUARNEL_BUILD_DIR (default build/),
# then runs the wine window test, which takes the pictures on its way.
# Needs MinGW-w64, wine, Xvfb, openbox, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build-windows
host=${QUARNEL_BUILD_DIR:-build}
# A build folder of scripts/cross-test.sh windows is used as it is; a new
# one gets the programs only (the tests want GoogleTest built for Windows).
if [ ! -f "$windows/CMakeCache.txt" ]; then
  cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/x86_64-w64-mingw32.cmake" \
    -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$windows" -j"$(nproc)" --target quarnel >/dev/null
cmake -S . -B "$host" >/dev/null
cmake --build "$host" -j"$(nproc)" --target quarnel-convert >/dev/null
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
QUARNEL_SCREENSHOTS=$shots tests/ui/wine_window_test.sh "$windows" "$host/cli/quarnel-convert"
for picture in windows-window.png windows-open-dialog.png; do
  [ -s "$shots/$picture" ] || { echo "screenshot-windows.sh: no $picture taken" >&2; exit 1; }
  mv "$shots/$picture" "ui/art/$picture"
  echo "Wrote ui/art/$picture"
done
