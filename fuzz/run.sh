#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in their own build folder and runs each in turn for a bounded
# time, starting from the seed corpus in fuzz/corpus/<target>.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Targets: point_line format_fixed read_number convert_files (all by
# default). New inputs go to <build>/corpus/<target>, crashes to
# <build>/artifacts. Exit status 1 when any target found a crash.
# Environment: QUARNEL_FUZZ_BUILD_DIR (default build-fuzz),
# QUARNEL_FUZZ_CXX (default clang++-14 or clang++); the build uses $(nproc) jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(point_line format_fixed read_number convert_files)

build=${QUARNEL_FUZZ_BUILD_DIR:-build-fuzz}
cxx=${QUARNEL_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}
if [ -z "$cxx" ]; then
  echo "fuzz/run.sh: clang++ is needed (scripts/install-deps.sh --tests installs it)" >&2
  exit 2
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARNEL_FUZZ=ON -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_BUILD_UI=OFF \
  -DQUARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

# Longest input worth trying per target.
max_len() {
  case $1 in
    point_line) echo 1100 ;;   # the line limit and a little beyond
    format_fixed) echo 10 ;;   # one 80-bit pattern
    read_number) echo 400 ;;
    convert_files) echo 3000 ;;  # room for a line over the limit
  esac
}

mkdir -p "$build/artifacts" "$build/logs"
build=$(cd "$build" && pwd)  # absolute: a target may change its directory
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/logs/$t.log"
  echo "== $t: ${seconds}s" >&2
  status=0
  "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" \
    "$build/corpus/$t" "$PWD/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$log" >&2 || true
  if [ "$status" -ne 0 ]; then
    echo "-- $t FAILED (exit $status); end of $log:" >&2
    tail -n 40 "$log" >&2
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz/run.sh: crashes in ${failed[*]}; inputs in $build/artifacts" >&2
  exit 1
fi
