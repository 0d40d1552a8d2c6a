#!/usr/bin/env bash
# Builds the engine, the command-line converter and their tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (buffer contracts checked,
# see engine/base/contract.h) into $QUARNEL_SANITIZE_BUILD_DIR (default
# build-asan/) and runs those tests once. The window is left out: its
# toolkit is not built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
build_dir=${QUARNEL_SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON \
  -DQUARNEL_BUILD_UI=OFF -DQUARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target engine_tests cli_tests io_fault_tests \
  quarnel_man_pages quarnel_completion
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600 -LE fuzz
