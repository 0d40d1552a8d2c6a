#!/usr/bin/env bash
# Builds the engine, quarnel-convert and the engine and command-line tests
# for another system, runs the tests there under an emulator, and compares
# the converter's outputs byte for byte with this machine's on generated
# survey and hard-mix files, plain and normalising.
#
#   scripts/cross-test.sh aarch64   64-bit ARM Linux, under qemu
#   scripts/cross-test.sh windows   64-bit Windows (MinGW-w64), under wine
#
# Installs what it needs from Debian (cross compiler, the emulator, the
# GoogleTest sources, built here for the target, and the target's libraries:
# for aarch64 through multiarch, zlib1g-dev:arm64 and libstdc++6:arm64, see
# cmake/aarch64-linux-gnu.cmake; for Windows libz-mingw-w64-dev, linked
# statically, see cmake/x86_64-w64-mingw32.cmake). Build folder:
# build-aarch64/ (the converter at build-aarch64/cli/quarnel-convert) or
# build-windows/ (build-windows/cli/quarnel-convert.exe, the zip package
# made by CPack, the wine prefix in build-windows/wine); this machine's
# converter comes from $QUARNEL_BUILD_DIR (default build/). For Windows the
# window quarnel.exe is tested too (tests/ui/wine_window_test.sh).
# QUARNEL_CROSS_LINES (200000) sets the size of the compared files.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  aarch64)
    triple=aarch64-linux-gnu
    exe=
    scripts/install-deps.sh "g++-$triple" qemu-user googletest zlib1g-dev:arm64 libstdc++6:arm64
    ;;
  windows)
    triple=x86_64-w64-mingw32
    exe=.exe
    # Xvfb, openbox, xdotool and ImageMagick for the window's test.
    scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev googletest \
      xvfb openbox xdotool x11-utils imagemagick
    ;;
  *)
    echo "usage: scripts/cross-test.sh aarch64|windows" >&2
    exit 2
    ;;
esac
cross=build-$arch
host=${QUARNEL_BUILD_DIR:-build}
lines=${QUARNEL_CROSS_LINES:-200000}
jobs=$(nproc)

if [ "$arch" = windows ]; then
  # A wine of its own, without a display: console programs need none. Its
  # first start sets the prefix up (a minute or so), once per build folder.
  export WINEPREFIX=$PWD/$cross/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$cross"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
  fi
fi

# GoogleTest for the target, from Debian's sources.
gtest_root=$PWD/$cross/googletest-install
if [ ! -f "$gtest_root/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$cross/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triple.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_root" -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$cross/googletest-build" -j"$jobs" >/dev/null
  cmake --install "$cross/googletest-build" >/dev/null
fi

if [ "$arch" = aarch64 ]; then
  cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triple.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DGTest_DIR="$gtest_root/lib/cmake/GTest" \
    -DQUARNEL_BUILD_UI=OFF -DQUARNEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$cross" -j"$jobs" --target quarnel-convert engine_tests cli_tests
  "$triple-readelf" -h "$cross/cli/quarnel-convert" | grep -q AArch64 || {
    echo "cross-test: $cross/cli/quarnel-convert is no aarch64 program" >&2
    exit 1
  }

  # The tests, each program under qemu (CTest knows the emulator). The file
  # safety of whole processes (signals, concurrent runs, full disks, outputs
  # placed on mounted file systems, as other users) is the kernel's and the
  # same on every processor: it runs natively only.
  ctest --test-dir "$cross" --output-on-failure -j"$jobs" --timeout 600 \
    -E '^(fuzz_brief|bench_numbers_runs)$|io_fault|^SafeFilesTest\.|^PlacementTest\.'
else
  # Everything the build makes for Windows (the window too, where it is
  # built), then the zip.
  # Tests on, also in a folder that scripts/screenshot-windows.sh made.
  cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triple.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DGTest_DIR="$gtest_root/lib/cmake/GTest" \
    -DQUARNEL_BUILD_TESTS=ON -DQUARNEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$cross" -j"$jobs"
  # Static programs: nothing but the system's own DLLs.
  for program in "$cross"/cli/*.exe "$cross"/ui/*.exe; do
    [ -f "$program" ] || continue
    foreign=$("$triple-objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' |
              grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|uxtheme|shlwapi|oleacc|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|bcrypt|bcryptprimitives|ntdll|dwmapi|version|uuid)\.dll$' || true)
    if [ -n "$foreign" ]; then
      echo "cross-test: $program needs DLLs that are not Windows' own: $foreign" >&2
      exit 1
    fi
  done
  (cd "$cross" && cpack -G ZIP >/dev/null)
  zip=$(ls "$cross"/Quarnel-*.zip)
  echo "package: $zip ($(wc -c <"$zip") bytes)"
  # It unpacks into one folder, named as the zip, with the licence in it.
  python3 - "$zip" <<'CHECK' || exit 1
import pathlib, sys, zipfile
zip_path = pathlib.Path(sys.argv[1])
names = zipfile.ZipFile(zip_path).namelist()
top = zip_path.stem
outside = [n for n in names if not n.startswith(top + '/')]
if outside or f'{top}/LICENSE' not in names:
    sys.exit(f'cross-test: {zip_path} should unpack into {top}/ with LICENSE; holds {names}')
CHECK

  # The tests, each program under wine (CTest knows the emulator), but for
  # the fuzz run (of this machine's clang build). Not built for Windows
  # (tests/CMakeLists.txt): the faults injected by wrapping POSIX calls at
  # link time, and the whole-process tests of POSIX signals, mounted file
  # systems and other users; the Win32 file layer has tests of its own
  # (tests/win32_files_test.cpp).
  # One wine server for all the tests, kept running between them: left to
  # itself it quits a few seconds after its last program, and a program
  # started in that moment loses it ("recvmsg: Connection reset by peer").
  # Its services start with the first program and stay with the server: a
  # first program outside CTest starts them, so that no test's output pipe
  # is held open by them and waited for.
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
  ctest --test-dir "$cross" --output-on-failure -j"$jobs" --timeout 600 -E '^fuzz_brief$'

fi

# The same bytes as this machine's converter.
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" -j"$jobs" --target quarnel-convert gen_xyz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$arch" != windows ] || wineserver -k 2>/dev/null || true' EXIT
"$host/bench/gen_xyz" "$lines" "$work/survey.xyz"
"$host/bench/gen_xyz" --hard "$lines" "$work/hard.xyz"
"$host/bench/gen_xyz" --hard --seed 7 "$lines" "$work/hard_two.xyz"
if [ "$arch" = aarch64 ]; then emulator=(qemu-$arch -L /); else emulator=(wine); fi
# This machine's converters: the default build's and, when scripts/test-x87.sh
# has built it, the one with the x87 arithmetic.
references=("$PWD/$host/cli/quarnel-convert")
x87=${QUARNEL_X87_BUILD_DIR:-build-x87}/cli/quarnel-convert
[ -x "$x87" ] && references+=("$PWD/$x87")
converter_cross=$PWD/$cross/cli/quarnel-convert$exe
different=0
for set in "survey.xyz" "hard.xyz" "hard.xyz hard_two.xyz"; do
  for mode in "" "-n"; do
    mkdir -p "$work/cross"
    for f in $set; do cp "$work/$f" "$work/cross/"; done
    (cd "$work/cross" && "${emulator[@]}" "$converter_cross" -q $mode $set)
    for reference in "${references[@]}"; do
      mkdir -p "$work/host"
      for f in $set; do cp "$work/$f" "$work/host/"; done
      (cd "$work/host" && "$reference" -q $mode $set)
      for f in $set; do
        out=${f%.xyz}.vtk
        if cmp -s "$work/host/$out" "$work/cross/$out"; then
          echo "same bytes: $out ${mode:-(plain)}, $(wc -c <"$work/host/$out") bytes, as ${reference#"$PWD"/}"
        else
          echo "DIFFERENT: $out ${mode:-(plain)} from ${reference#"$PWD"/}" >&2
          cmp "$work/host/$out" "$work/cross/$out" | head -3 >&2 || true
          different=1
        fi
      done
      rm -rf "$work/host"
    done
    rm -rf "$work/cross"
  done
done
[ $different -eq 0 ] && echo "cross-test $arch: the converter writes the same bytes as on $(uname -m) Linux"

# The window: what quarnel.exe carries, then the window used under wine on
# an X server of its own, its outputs compared with this machine's
# converter's.
if [ "$arch" = windows ] && [ -f "$cross/ui/quarnel.exe" ]; then
  # The window test starts a server of its own, on its display, and waits
  # for it to end.
  wineserver -k 2>/dev/null || true
  tests/ui/wine_window_test.sh "$cross" "$host/cli/quarnel-convert" || different=1
fi
exit $different
