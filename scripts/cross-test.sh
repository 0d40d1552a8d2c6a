#!/usr/bin/env bash
# Builds the engine, quarnel-convert and the engine and command-line tests
# for another processor, runs the tests there under qemu, and compares the
# converter's outputs byte for byte with this machine's on generated survey
# and hard-mix files, plain and normalising.
#
#   scripts/cross-test.sh aarch64
#
# Installs what it needs from Debian (cross compiler, qemu-user, the
# GoogleTest sources, built here for the target, and the target's libraries
# the programs run on, through multiarch: zlib1g-dev:arm64, libstdc++6:arm64;
# see cmake/aarch64-linux-gnu.cmake). Build folder:
# build-aarch64/ (the converter at build-aarch64/cli/quarnel-convert); this
# machine's converter comes from $QUARNEL_BUILD_DIR (default build/).
# QUARNEL_CROSS_LINES (200000) sets the size of the compared files.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
if [ "$arch" != aarch64 ]; then
  echo "usage: scripts/cross-test.sh aarch64" >&2
  exit 2
fi
triple=aarch64-linux-gnu
cross=build-$arch
host=${QUARNEL_BUILD_DIR:-build}
lines=${QUARNEL_CROSS_LINES:-200000}
jobs=$(nproc)

scripts/install-deps.sh "g++-$triple" qemu-user googletest zlib1g-dev:arm64 libstdc++6:arm64

# GoogleTest for the target, from Debian's sources.
gtest_root=$PWD/$cross/googletest-install
if [ ! -f "$gtest_root/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$cross/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triple.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_root" -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$cross/googletest-build" -j"$jobs" >/dev/null
  cmake --install "$cross/googletest-build" >/dev/null
fi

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

# The same bytes as this machine's converter.
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" -j"$jobs" --target quarnel-convert gen_xyz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$host/bench/gen_xyz" "$lines" "$work/survey.xyz"
"$host/bench/gen_xyz" --hard "$lines" "$work/hard.xyz"
"$host/bench/gen_xyz" --hard --seed 7 "$lines" "$work/hard_two.xyz"
qemu=(qemu-$arch -L /)
# This machine's converters: the default build's and, when scripts/test-x87.sh
# has built it, the one with the x87 arithmetic.
references=("$PWD/$host/cli/quarnel-convert")
x87=${QUARNEL_X87_BUILD_DIR:-build-x87}/cli/quarnel-convert
[ -x "$x87" ] && references+=("$PWD/$x87")
converter_cross=$PWD/$cross/cli/quarnel-convert
different=0
for set in "survey.xyz" "hard.xyz" "hard.xyz hard_two.xyz"; do
  for mode in "" "-n"; do
    mkdir -p "$work/cross"
    for f in $set; do cp "$work/$f" "$work/cross/"; done
    (cd "$work/cross" && "${qemu[@]}" "$converter_cross" -q $mode $set)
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
[ $different -eq 0 ] && echo "cross-test $arch: the converter writes the same bytes as on $(uname -m)"
exit $different
